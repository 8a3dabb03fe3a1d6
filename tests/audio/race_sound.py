#!/usr/bin/env python3
"""A career race on track 1 heard through OpenAL Soft's wave output: the player's
truck driven hard through the X server, the three opponents, rain, thunder, skid,
knocks and gear changes, with the race music on or off. The mix must stay below
full scale: no sample of the recording may sit at the 16-bit limit.

Prints, per run, the peak, the number of samples at full scale and how many
five-second windows hold one.

Usage: race_sound.py BUILD_DIR SOURCE_DIR [--seconds S] [--music on|off|both] [--keep DIR]
"""
import argparse
import array
import math
import os
import shutil
import struct
import sys

sys.path.insert(0, os.path.join(sys.argv[2] if len(sys.argv) > 2 else ".", "tests", "e2e"))
from session import RIGHT, SELECT, Driver, Failure, Session, read_waypoints  # noqa: E402

RATE = 22050
FULL = 32767   # a sample at or beyond this has reached the format's limit
WINDOW = 5.0   # seconds


def read_wav(path):
    """The samples of a WAV file and where they begin in it (bytes)."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise Failure("the recording is not a WAV file")
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if tag == b"data":
            body = data[at + 8:]  # the size field may be unfinished
            return array.array("h", body[:len(body) - len(body) % 2]), at + 8
        at += 8 + size + (size & 1)
    raise Failure("no sound data in the recording")


def clip_report(samples, first, last):
    """(peak dBFS, samples at full scale, windows holding one, windows) between two
    sample positions of the recording."""
    last = min(len(samples), last)
    step = int(WINDOW * RATE)
    peak, clipped, hit_windows, windows = 0, 0, 0, 0
    for at in range(first, last - step + 1, step):
        block = samples[at:at + step]
        top = max(max(block), -min(block))
        n = sum(1 for s in block if s >= FULL or s <= -FULL)
        peak = max(peak, top)
        clipped += n
        hit_windows += 1 if n else 0
        windows += 1
    db = 20 * math.log10(peak / 32768.0) if peak else -math.inf
    return db, clipped, hit_windows, windows


def race(build, music, seconds, keep, raw=False):
    """Records a career race on track 1 driven for the given seconds of the race's
    clock or to its finish; returns the recording, where (in samples) the race began
    and ended in it, and the seconds of race driven."""
    s = Session(build, size="640x480", settings=(0, 32, 24, 1, 1 if music else 0, 0))
    try:
        wav = os.path.join(s.work, "race.wav")
        conf = os.path.join(s.work, "alsoft.conf")
        with open(conf, "w") as f:
            # raw: the mix as it adds up, without the device's limiter
            f.write("[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n"
                    "frequency=%d\ndither=false\n%s[wave]\nfile=%s\n"
                    % (RATE, "output-limiter=false\n" if raw else "", wav))
        s.env.pop("ALSOFT_DRIVERS", None)
        s.env["ALSOFT_CONF"] = conf
        s.start()
        s.wait(lambda st: os.path.exists(wav), 60, "the recording")
        s.wait_menu(1, timeout=60)
        s.click(SELECT)    # " Competitions"
        s.wait_menu(20)
        s.click(SELECT)    # "   New game"
        s.wait_menu(2)
        s.click(RIGHT)
        s.click(SELECT)    # "Select track"
        s.wait_menu(22)
        s.click(SELECT)    # " Track  1"
        s.wait(lambda st: st.get("state") == 0 and "fx" in st, 30, "the race")
        # where the race lies in the recording: how much of it the device has
        # written by then, whether it mixes on time or late on a busy machine
        began = os.path.getsize(wav)
        st = Driver(s, read_waypoints(s.build, 1)).race(
            timeout=seconds + 60,
            done=lambda st: st.get("state") != 0 or st.get("finished") == 1 or st.get("clock", 0) >= seconds)
        ended = os.path.getsize(wav)
        s.close_request()
        code = s.wait_exit(30)
        if code != 0:
            raise Failure("exit code %d" % code)
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(wav, os.path.join(keep, "race_music_%s.wav" % ("on" if music else "off")))
        samples, data = read_wav(wav)
        return samples, (began - data) // 2, (ended - data) // 2, st.get("clock", 0.0)
    finally:
        s.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("source")
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--music", choices=("on", "off", "both"), default="both")
    parser.add_argument("--keep", help="folder to keep the recordings in")
    parser.add_argument("--raw", action="store_true",
                        help="the mix as it adds up, without the device's limiter; only prints")
    args = parser.parse_args()
    runs = {"on": [True], "off": [False], "both": [False, True]}[args.music]
    failed = False
    try:
        for music in runs:
            samples, began, ended, driven = race(args.build, music, args.seconds, args.keep, args.raw)
            db, clipped, hit, windows = clip_report(samples, began, ended)
            print("music %-3s: %.0f s of race, peak %.2f dBFS, %d samples at full scale, "
                  "%d of %d five-second windows with one"
                  % ("on" if music else "off", windows * WINDOW, db, clipped, hit, windows))
            if windows < driven / WINDOW - 2:
                raise Failure("the recording holds %.0f s of a race of %.0f s" % (windows * WINDOW, driven))
            if db < -40:
                raise Failure("the race is not heard (peak %.1f dBFS)" % db)
            if clipped and not args.raw:
                failed = True
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    if failed:
        print("FAIL: the mix reaches full scale")
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())

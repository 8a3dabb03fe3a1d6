#!/usr/bin/env python3
"""The levels of a practice race as the player hears it, through OpenAL Soft's wave
output: the game started under its own X server with sound (and music) on, a
practice race started from the main menu and driven with the throttle held the
whole time (the steering follows the racing line, as the end-to-end driver's does)
for the given seconds of the race's clock.

Prints, per run, the track, the piece of race music the game drew, and the RMS and peak level in dBFS of the whole
recording (menus, loading, countdown, race, leaving) and of the race part alone
(from the release after the countdown to the end of the drive), with the number of
samples at full scale.

    scripts/race_levels.py [BUILD_DIR] [--seconds S] [--music on|off|both] [--career]
                           [--keep DIR]

BUILD_DIR defaults to build/ci. The device mixes as it would for a player (stereo,
16 bits, its own limiter); --keep copies the recordings into DIR. A practice race
runs on a track the game draws at random (1 to 9); --career drives the first race
of a new career instead, always on track 1, for figures that compare run to run.
"""
import argparse
import array
import math
import os
import shutil
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from session import RIGHT, SELECT, Driver, Failure, Session, read_waypoints  # noqa: E402

FULL = 32767  # a 16-bit sample at or beyond this has reached full scale


class ThrottleHeld(Driver):
    """The end-to-end driver's steering with the accelerator held down throughout:
    no braking for the bends and no backing out."""

    def step(self, st):
        press = self.s.keys

        def throttle_down(keys):
            press(dict(keys, Up=True, Down=False))
        self.s.keys = throttle_down
        try:
            super().step(st)
        finally:
            self.s.keys = press


def read_wav(path):
    """(samples, channels, rate, where the samples begin in the file) of a 16-bit WAV
    file; the sizes in its header may be unfinished."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise Failure("the recording is not a WAV file")
    at, channels, rate, bits = 12, 0, 0, 0
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if tag == b"fmt ":
            _, channels, rate, _, _, bits = struct.unpack("<HHIIHH", data[at + 8:at + 24])
        elif tag == b"data":
            if bits != 16 or not channels:
                raise Failure("the recording is not 16-bit PCM (%d bits, %d channels)" % (bits, channels))
            body = data[at + 8:]
            return array.array("h", body[:len(body) - len(body) % 2]), channels, rate, at + 8
        at += 8 + size + (size & 1)
    raise Failure("no sound data in the recording")


def levels(samples, first=0, last=None):
    """(RMS dBFS, peak dBFS, samples at full scale) of samples[first:last]."""
    block = samples[first:last]
    if not block:
        return -math.inf, -math.inf, 0
    total = sum(s * s for s in block)
    top = max(max(block), -min(block))
    clipped = sum(1 for s in block if s >= FULL or s <= -FULL)

    def db(v):
        return 20 * math.log10(v / 32768.0) if v > 0 else -math.inf
    return db(math.sqrt(total / len(block))), db(top), clipped


def record(build, music, seconds, keep, career):
    s = Session(build, size="640x480", settings=(0, 32, 24, 1, 1 if music else 0, 0))
    try:
        wav = os.path.join(s.work, "race.wav")
        conf = os.path.join(s.work, "alsoft.conf")
        with open(conf, "w") as f:
            f.write("[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\n[wave]\nfile=%s\n" % wav)
        s.env.pop("ALSOFT_DRIVERS", None)
        s.env["ALSOFT_CONF"] = conf
        s.start()
        s.wait(lambda st: os.path.exists(wav), 60, "the recording")
        s.wait_menu(1, timeout=60)
        if career:
            s.click(SELECT)  # " Competitions"
            s.wait_menu(20)
            s.click(SELECT)  # "   New game"
            s.wait_menu(2)
            s.click(RIGHT)
            s.click(SELECT)  # "Select track"
            s.wait_menu(22)
            s.click(SELECT)  # " Track  1"
        else:
            s.click(RIGHT)
            s.click(SELECT)  # "   Practice"
        st = s.wait(lambda st: st.get("state") == 0 and "fx" in st, 60, "the race")
        track, piece = int(st.get("track", 0)), int(st.get("racePiece", 0))
        s.wait(lambda st: st.get("countdown") == 0, 60, "the release")
        released = os.path.getsize(wav)
        st = ThrottleHeld(s, read_waypoints(s.build, track)).race(
            timeout=seconds + 60,
            done=lambda st: st.get("state") != 0 or st.get("finished") == 1 or st.get("clock", 0) >= seconds)
        ended = os.path.getsize(wav)
        s.close_request()
        code = s.wait_exit(30)
        if code != 0:
            raise Failure("exit code %d" % code)
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(wav, os.path.join(keep, "%s_music_%s.wav" % ("career" if career else "practice",
                                                                     "on" if music else "off")))
        samples, channels, rate, data = read_wav(wav)
        # file offsets to sample positions, whole frames of all channels
        frame = 2 * channels
        race = ((released - data) // frame * channels, (ended - data) // frame * channels)
        return {"track": track, "piece": piece, "driven": st.get("clock", 0.0), "samples": samples, "channels": channels,
                "rate": rate, "race": race}
    finally:
        s.close()


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "ci"))
    parser.add_argument("--seconds", type=float, default=40.0)
    parser.add_argument("--music", choices=("on", "off", "both"), default="both")
    parser.add_argument("--career", action="store_true", help="the first career race (track 1), not practice")
    parser.add_argument("--keep", help="folder to keep the recordings in")
    args = parser.parse_args()
    try:
        for music in {"on": [True], "off": [False], "both": [True, False]}[args.music]:
            r = record(args.build, music, args.seconds, args.keep, args.career)
            samples, per_second = r["samples"], r["rate"] * r["channels"]
            whole = levels(samples)
            first, last = r["race"]
            race = levels(samples, first, last)
            print("music %-3s (race piece music/%d.maf), %s on track %d, %.1f s of race clock driven"
                  % ("on" if music else "off", r["piece"], "career race" if args.career else "practice", r["track"],
                     r["driven"]))
            print("  whole recording %6.1f s: RMS %6.1f dBFS, peak %6.1f dBFS, %d samples at full scale"
                  % (len(samples) / per_second, *whole))
            print("  race part       %6.1f s: RMS %6.1f dBFS, peak %6.1f dBFS, %d samples at full scale"
                  % ((last - first) / per_second, *race))
            print("  machine load average at the end: %.1f" % os.getloadavg()[0])
            if last - first < per_second * args.seconds * 0.5:
                raise Failure("the recording holds only %.1f s of the race" % ((last - first) / per_second))
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

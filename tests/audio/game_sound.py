#!/usr/bin/env python3
"""The game in its menus, heard through OpenAL Soft's wave output.

With sound on and music off, the rain starts when the menus show and keeps going.
With music on and sound off, the menu music is silent while the fade is below
zero (1.5 at 0.4 per second of game time: about 3.75 s) and then rises to its full
level as the fade climbs to 1.

The recording runs in real time from the moment the device opens; the telemetry
file says, frame by frame, when the menus began and where the fade stands, so the
recording is judged against the game's own clock, fast machine or slow.

Usage: game_sound.py BUILD_DIR SOURCE_DIR
"""
import array
import math
import os
import struct
import sys
import time

sys.path.insert(0, os.path.join(sys.argv[2], "tests", "e2e"))
from session import Failure, Session, run_checks  # noqa: E402

RATE = 22050
SILENT = 1e-3  # full-scale RMS below which a stretch counts as silence
STEP = 0.25    # seconds per level measurement


def read_wav(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise Failure("the recording is not a WAV file")
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if tag == b"data":
            body = data[at + 8:]  # the size field may be unfinished
            return array.array("h", body[:len(body) - len(body) % 2])
        at += 8 + size + (size & 1)
    raise Failure("no sound data in the recording")


def rms(samples, begin, end):
    a, b = max(0, int(begin * RATE)), min(len(samples), int(end * RATE))
    if b <= a:
        return 0.0
    return math.sqrt(sum(s * s for s in samples[a:b]) / (b - a)) / 32768.0


def curve(samples, begin, end):
    out, t = [], begin
    while t + STEP <= end:
        out.append((t, rms(samples, t, t + STEP)))
        t += STEP
    return out


def record(build, settings, done, timeout):
    """Runs the game until done(history) holds; returns the recording and the
    telemetry history as (seconds since the device opened, state) pairs."""
    session = Session(build, size="640x480", settings=settings)
    try:
        wav = os.path.join(session.work, "menus.wav")
        conf = os.path.join(session.work, "alsoft.conf")
        with open(conf, "w") as f:
            f.write("[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n"
                    "frequency=%d\ndither=false\n[wave]\nfile=%s\n" % (RATE, wav))
        session.env.pop("ALSOFT_DRIVERS", None)
        session.env["ALSOFT_CONF"] = conf
        session.start()
        deadline = time.time() + 20
        while not os.path.exists(wav):
            if time.time() > deadline or session.game.poll() is not None:
                raise Failure("the game started no recording")
            time.sleep(0.01)
        opened = time.time()  # the device records from here on
        history = []
        deadline = opened + timeout
        while not done(history):
            if time.time() > deadline:
                raise Failure("timed out; last state %r" % (history[-1][1] if history else None))
            if session.game.poll() is not None:
                raise Failure("the game ended by itself")
            state = session.state()
            if state and (not history or state.get("frame") != history[-1][1].get("frame")):
                history.append((time.time() - opened, state))
            time.sleep(0.02)
        session.close_request()
        session.wait_exit(30)
        return read_wav(wav), history
    finally:
        session.close()


def menus_start(history):
    for t, state in history:
        if state.get("startup") == 0:
            return t
    return None


def check_rain(build):
    def done(history):
        start = menus_start(history)
        return start is not None and history[-1][0] > start + 3.0
    samples, history = record(build, (0, 32, 24, 1, 0, 0), done, 90)
    start = menus_start(history)
    levels = curve(samples, 0, history[-1][0])
    print("rain run: menus from %.2f s;" % start, " ".join("%.2f:%.4f" % c for c in levels))
    onset = next((t for t, v in levels if v > SILENT), None)
    if onset is None:
        raise Failure("no rain: the recording is silent")
    if not start - 0.75 <= onset <= start + 1.0:
        raise Failure("the rain starts at %.2f s, not with the menus at %.2f s" % (onset, start))
    after = [v for t, v in levels if t > onset]
    if sum(1 for v in after if v <= SILENT) > len(after) // 10:
        raise Failure("the rain does not keep going")
    print("rain heard from %.2f s, steady at %.4f" % (onset, sorted(after)[len(after) // 2]))


def check_music(build):
    def done(history):
        # a second of full gain after the fade has reached 1
        full = next((t for t, s in history if s.get("startup") == 0 and s.get("musicFade", -9) >= 1.0), None)
        return full is not None and history[-1][0] > full + 1.5
    samples, history = record(build, (0, 32, 24, 0, 1, 0), done, 120)
    start = menus_start(history)
    menus = [(t, s["musicFade"]) for t, s in history if t >= start]
    if menus[0][1] > -1.3:
        raise Failure("the menus begin with the fade at %.3f, not -1.5" % menus[0][1])
    # the last moment the fade was still at or below zero, and when it reached 1
    zero = max(t for t, fade in menus if fade <= 0.0)
    full = min(t for t, fade in menus if t > zero and fade >= 1.0)
    end = history[-1][0]
    levels = curve(samples, start, end)
    print("music run: menus from %.2f s, fade above 0 from %.2f s, at 1 from %.2f s;" % (start, zero, full),
          " ".join("%.2f:%.4f" % c for c in levels))
    # mixing runs a frame or two behind the telemetry; judge clear of the edges
    before = [v for t, v in levels if t + STEP <= zero - 0.1]
    loud = [v for v in before if v > SILENT]
    if loud:
        raise Failure("music heard while the fade was below zero (%d stretches)" % len(loud))
    ramp = full - zero
    early = rms(samples, zero, zero + ramp / 4)
    late = rms(samples, zero + 3 * ramp / 4, full)
    top = rms(samples, full + 0.3, end)
    print("silent %.2f s after the menus began (3.75 s of game time); ramp %.2f s: "
          "first quarter %.4f, last quarter %.4f, full %.4f" % (zero - start, ramp, early, late, top))
    if top < 10 * SILENT:
        raise Failure("the music is not heard at full gain")
    # a linear ramp: the first quarter averages an eighth of the full gain, the last seven eighths
    if not early < 0.5 * top:
        raise Failure("the music does not rise gradually: it starts at %.4f of %.4f" % (early, top))
    if not late > 0.5 * top:
        raise Failure("the music is still quiet near the end of the ramp")


def main():
    build = sys.argv[1]
    return run_checks(lambda: check_rain(build), lambda: check_music(build))


if __name__ == "__main__":
    sys.exit(main())

"""The window, its focus and the keys, played on the real game with real X events.

1. Taps shorter than a frame: F pressed and released in one go (both events reach
   the game between two frames) shows and hides the frame-rate figure every time,
   and Escape pressed so in the race opens the pause menu.
2. Switched away (minimised): the game sleeps instead of spinning (its loop runs a
   few times a second, its threads take a few per cent of one processor) and goes
   on where it stood when the player comes back.
3. The pause menu stays silent: with the sound effects off and the music on the
   only sounds are the two music streams. Switching away and back in the pause menu
   starts no music, and after "   Continue" nothing plays while the race music is
   still rising from silence (recorded through OpenAL Soft's wave output).
4. A stored size larger than the display: 800 x 600 on a 640 x 480 screen opens
   full screen at 640 x 480 without asking; on a 760 x 570 screen, where 640 x 480
   fits but is no mode of the display, full screen at the display's own 760 x 570,
   also without asking. The menus take clicks in both, and the stored setting
   stays 800 x 600.

Usage: window_focus.py BUILD_DIR
"""
import array
import math
import os
import re
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from session import RIGHT, SELECT, Failure, Session, magick_number  # noqa: E402

RATE = 22050
SILENT = 1e-3  # full-scale RMS below which a stretch counts as silence
FPS_TEXT = (660, 80, 100, 40)  # the frame-rate figure at 800 x 600


def expect(condition, what):
    if not condition:
        raise Failure(what)


def white_share(session, path, region):
    x, y, w, h = region
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-fx", "r>0.7 && g>0.7 && b>0.7 ? 1 : 0", "-colorspace", "gray",
                          "-format", "%[fx:mean]", "info:"],
                         env=session.env, capture_output=True, text=True, timeout=60).stdout
    return magick_number(out)


def quick_tap(session, key):
    # one xdotool run: the press and the release follow each other within microseconds
    session.xdo("keydown", key, "keyup", key)


def boxes(session):
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=session.env, capture_output=True, text=True,
                         timeout=10).stdout
    return re.findall(r'(0x[0-9a-f]+) "(Display|ERROR)"', out)


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def frames_per_second(session, seconds):
    f0, c0, t0 = session.state().get("frame", 0), cpu_seconds(session.game.pid), time.time()
    time.sleep(seconds)
    f1, c1, t1 = session.state().get("frame", 0), cpu_seconds(session.game.pid), time.time()
    return (f1 - f0) / (t1 - t0), (c1 - c0) / (t1 - t0)


def read_wav(path):
    data = open(path, "rb").read()
    expect(data[:4] == b"RIFF" and data[8:12] == b"WAVE", "the recording is not a WAV file")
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


class Recorder:
    """The telemetry as (seconds since the audio device opened, state) pairs."""

    def __init__(self, session, wav):
        deadline = time.time() + 20
        while not os.path.exists(wav):
            expect(time.time() < deadline and session.game.poll() is None, "the game started no recording")
            time.sleep(0.01)
        self.opened = time.time()
        self.s = session
        self.history = []

    def now(self):
        return time.time() - self.opened

    def wait(self, predicate, timeout, what):
        deadline = time.time() + timeout
        while time.time() < deadline:
            expect(self.s.game.poll() is None, "the game ended while waiting for " + what)
            st = self.s.state()
            if st and (not self.history or st.get("frame") != self.history[-1][1].get("frame")):
                self.history.append((self.now(), st))
            if st and predicate(st):
                return st
            time.sleep(0.05)
        raise Failure("timed out waiting for %s: %r" % (what, self.s.state()))

    def hold(self, seconds):
        end = time.time() + seconds
        self.wait(lambda st: time.time() >= end, seconds + 5, "%.1f s" % seconds)


def taps_and_focus(build):
    s = Session(build, settings=(1, 32, 24, 0, 1, 0))  # sound effects off, music on
    try:
        wav = os.path.join(s.work, "game.wav")
        conf = os.path.join(s.work, "alsoft.conf")
        with open(conf, "w") as f:
            f.write("[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n"
                    "frequency=%d\ndither=false\n[wave]\nfile=%s\n" % (RATE, wav))
        s.env.pop("ALSOFT_DRIVERS", None)
        s.env["ALSOFT_CONF"] = conf
        s.start()
        rec = Recorder(s, wav)
        rec.wait(lambda st: st.get("state") == 1 and st.get("startup") == 0, 60, "the main menu")
        s.xdo("mousemove", 700, 300)
        rec.hold(1.0)
        wid = s.window()

        # 1. taps of F, each within one frame
        path = os.path.join(s.work, "fps.png")
        seen = []
        for tap in range(1, 7):
            quick_tap(s, "f")
            rec.hold(0.6)
            shown = white_share(s, s.screenshot(path), FPS_TEXT) > 0.02
            seen.append(shown)
        fps, _ = frames_per_second(s, 1.0)
        print("F tapped 6 times at %.0f frames a second: figure shown after each tap %s" % (fps, seen))
        expect(seen == [True, False, True, False, True, False], "a tap of F was lost: %s" % seen)

        # 2. switched away and back
        active, active_cpu = frames_per_second(s, 2.0)
        s.xdo("windowminimize", wid)
        rec.hold(1.0)
        idle, idle_cpu = frames_per_second(s, 3.0)
        s.xdo("windowactivate", "--sync", wid)
        rec.hold(1.0)
        back, _ = frames_per_second(s, 2.0)
        print("loop runs a second: active %.0f (%.2f processors), minimised %.1f (%.2f processors), back %.0f"
              % (active, active_cpu, idle, idle_cpu, back))
        expect(idle <= 25, "the loop spins while minimised: %.0f runs a second" % idle)
        expect(idle_cpu <= 0.25, "minimised, the game takes %.2f processors" % idle_cpu)
        expect(back >= 5, "the game does not draw again after coming back (%.1f frames a second)" % back)
        expect(s.state().get("state") == 1, "the menu changed while the game was away")

        # 3. a practice race, paused with a quick Escape, switched away and back
        s.click(RIGHT)
        s.click(SELECT)  # "   Practice"
        rec.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 0 and st.get("musicFade", -9) >= 1.0,
                 120, "the race music at full gain")
        race_loud = rec.now()
        rec.hold(1.0)
        quick_tap(s, "Escape")
        rec.wait(lambda st: st.get("state") == 4, 5, "the pause menu after a quick Escape")
        paused = rec.now()
        rec.hold(1.5)
        s.xdo("windowminimize", wid)
        rec.hold(1.0)
        s.xdo("windowactivate", "--sync", wid)
        back_at = rec.now()
        # long enough for any music started here to rise above silence
        rec.wait(lambda st: st.get("state") == 4 and st.get("musicFade", -9) >= 1.0, 60, "the fade in the pause")
        rec.hold(1.0)
        pause_end = rec.now()
        s.click(SELECT)  # "   Continue"
        rec.wait(lambda st: st.get("state") == 0, 10, "the race after Continue")
        continued = rec.now()
        rec.wait(lambda st: st.get("musicFade", -9) >= 0.0, 30, "the race music rising again")
        rising = max(t for t, st in rec.history if st.get("state") == 0 and st.get("musicFade", 0) < -0.1)
        rec.hold(0.5)
        s.close_request()
        code = s.wait_exit(30)
        expect(code == 0, "exit code %s" % code)

        samples = read_wav(wav)
        heard_race = rms(samples, race_loud, race_loud + 1.0)
        pause_level = rms(samples, back_at + 0.3, pause_end)
        after_level = rms(samples, continued + 0.3, rising - 0.2)
        print("race music before the pause %.4f; paused at %.1f s, back at %.1f s, in the pause to %.1f s: %.5f; "
              "after Continue at %.1f s, race music still silent to %.1f s: %.5f"
              % (heard_race, paused, back_at, pause_end, pause_level, continued, rising, after_level))
        expect(heard_race > 10 * SILENT, "the recording does not hear the race music (%.4f)" % heard_race)
        expect(rising - continued > 1.0, "too short a stretch after Continue to judge")
        expect(pause_level <= SILENT, "music plays in the pause menu after switching back (%.4f)" % pause_level)
        expect(after_level <= SILENT, "music plays on after Continue over the silent race music (%.4f)"
               % after_level)
    finally:
        s.close()


def fitted(build, screen, answer, window):
    """The game with 800 x 600 stored on a smaller screen; answer: whether the
    "Display" question is expected (and answered with a window); window: its size."""
    s = Session(build, size=screen, settings=(1, 32, 24, 1, 1, 0))
    try:
        s.start()
        deadline = time.time() + 60
        asked = []
        while time.time() < deadline and not s.state().get("frame"):
            expect(s.game.poll() is None, "the game ended at the start (code %s)" % s.game.returncode)
            for wid, title in boxes(s):
                asked.append(title)
                expect(answer and title == "Display", "%s asked the %r question" % (screen, title))
                s.xdo("windowactivate", "--sync", wid)
                s.xdo("key", "Return")  # "Yes": a window
                time.sleep(0.5)
            time.sleep(0.1)
        expect(asked == (["Display"] if answer else []), "%s: questions asked %s" % (screen, asked))
        st = s.wait(lambda st: st.get("state") == 1 and st.get("startup") == 0, 60, "the main menu")
        # a click while the menu still fades in is ignored: let it settle
        s.wait(lambda now: now.get("frame", 0) >= st.get("frame", 0) + 100, 60, "100 frames of the menu")
        wid = s.window()
        geometry = s.xdo("getwindowgeometry", wid)
        size = re.search(r"Geometry: (\d+)x(\d+)", geometry)
        place = re.search(r"Position: (-?\d+),(-?\d+)", geometry)
        w, h, x, y = int(size.group(1)), int(size.group(2)), int(place.group(1)), int(place.group(2))
        sw, sh = map(int, screen.split("x"))
        print("%s screen, 800 x 600 stored: window %dx%d at %d,%d, questions %s" % (screen, w, h, x, y, asked))
        expect((w, h) == window, "the window is %dx%d, not %dx%d" % (w, h, window[0], window[1]))
        expect(x >= 0 and y >= 0 and x + w <= sw and y + h <= sh, "the window does not fit the screen")
        # " Competitions": a click on the select button in the window's own pixels
        s.xdo("mousemove", "--window", wid, round(SELECT[0] * w / 800), round(SELECT[1] * h / 600))
        time.sleep(0.3)
        s.xdo("click", "1")
        s.wait(lambda st: st.get("state") == 20, 10, "the competitions menu after a click")
        s.close_request()
        code = s.wait_exit(30)
        expect(code == 0, "exit code %s" % code)
        stored = s.file_ints("menu.inf")[0]
        expect(stored == 1, "the stored resolution became %d" % stored)
    finally:
        s.close()


def main():
    build = sys.argv[1]
    try:
        taps_and_focus(build)
        fitted(build, "640x480", answer=False, window=(640, 480))
        fitted(build, "760x570", answer=False, window=(760, 570))
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Bindings the single-press keys follow, through the X server: on the controls
screen accelerate goes to Z, the camera to G (which the ghost gives up) and the
ghost to H. In a practice race, with Z held down the whole time, each tap of G
turns the camera and leaves the ghost alone, and H hides the ghost.

Usage: keys.py BUILD_DIR
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from session import RIGHT, SELECT, Failure, run, saved_prefs, wait_until  # noqa: E402


def row(action):
    # the controls screen's rows, 36 units apart from the top one
    return (400, 600 - (474 - 36 * action) - 7)


ACCELERATE, CAMERA, GHOST = 0, 5, 7


def bind(s, action, key, name):
    s.click(row(action))
    time.sleep(0.3)
    s.tap(key)
    wait_until(s, lambda: saved_prefs(s).get("key." + name) == str(ord(key.upper())), 10,
               "%s on %s in prefs.txt" % (name, key.upper()))


def speed(st):
    return sum(st[k] ** 2 for k in ("vx", "vy", "vz")) ** 0.5


def scenario(s):
    s.wait_menu(1, 60)
    s.click(RIGHT)
    s.click(RIGHT)
    s.click(SELECT)                   # "   Options"
    s.wait_menu(5)
    s.click(RIGHT)
    s.click(RIGHT)
    s.click(SELECT)                   # "   Controls"
    s.wait_menu(6)
    bind(s, ACCELERATE, "z", "accelerate")
    bind(s, CAMERA, "g", "camera")
    if saved_prefs(s).get("key.ghost") != "0":
        raise Failure("the ghost kept G beside the camera: %r" % saved_prefs(s))
    bind(s, GHOST, "h", "ghost")
    s.tap("Escape")
    s.wait_menu(5)
    s.tap("Escape")
    s.wait_menu(1)
    s.click(RIGHT)
    s.click(SELECT)                   # "   Practice"
    st = s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 0, 60, "the practice race to start")
    if st.get("camera") != 0 or st.get("ghost") != 1:
        raise Failure("the race starts with camera %s, ghost %s" % (st.get("camera"), st.get("ghost")))

    s.key("z", True)                  # accelerating through all that follows
    seen = []
    for want in (1, 0, 1):
        s.tap("g")
        st = s.wait(lambda st: st.get("camera") == want, 10, "the camera at %d after a tap of G" % want)
        seen.append(int(st["camera"]))
        if st.get("ghost") != 1:
            raise Failure("G on the camera also toggled the ghost")
    s.tap("h")
    st = s.wait(lambda st: st.get("ghost") == 0, 10, "the ghost hidden by H")
    s.key("z", False)
    print("Z held: camera after three taps of G %s, ghost after H %d, speed %.1f"
          % (seen, st["ghost"], speed(st)))
    if speed(st) < 3.0:
        raise Failure("Z does not accelerate (speed %.2f)" % speed(st))
    s.close_request()
    s.wait_exit()


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], scenario))

"""What the player sets is on disk the moment it is set: the sound row and
"    Accept" on the options screen (menu.inf and prefs.txt), a key rebound on the
controls screen, the ghost key in a race, Alt+Enter and the window's new size
(prefs.txt). Each is waited for in its file while the game runs; then the game is
killed (SIGKILL, as a crash or a power cut would end it) and the files still hold
all of them.

Usage: saved_on_change.py BUILD_DIR
"""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from session import (RIGHT, SELECT, Failure, run, saved_prefs, saved_settings,  # noqa: E402
                     wait_until)

SOUND_ROW = (400, 345)
ACCELERATE_ROW = (400, 600 - 474 - 7)


def scenario(s):
    s.wait_menu(1, 60)
    s.click(RIGHT)
    s.click(RIGHT)
    s.click(SELECT)                   # "   Options"
    s.wait_menu(5)
    s.click(SOUND_ROW)                # sound off
    wait_until(s, lambda: (saved_settings(s) or [0] * 6)[3] == 0, 10, "menu.inf with the sound off")
    wait_until(s, lambda: saved_prefs(s).get("sound.level") == "0", 10, "prefs.txt with the sound level 0")
    s.click(SELECT)                   # "    Accept": the display's own size, as shown
    wait_until(s, lambda: saved_prefs(s).get("resolution") == "desktop", 10, "prefs.txt after Accept")
    print("options: menu.inf %s" % saved_settings(s))

    s.click(RIGHT)
    s.click(RIGHT)
    s.click(SELECT)                   # "   Controls"
    s.wait_menu(6)
    s.click(ACCELERATE_ROW)
    time.sleep(0.3)
    s.tap("w")
    wait_until(s, lambda: saved_prefs(s).get("key.accelerate") == "87", 10, "prefs.txt with accelerate on W")
    s.tap("Escape")                   # back to the options
    s.wait_menu(5)
    s.tap("Escape")                   # and to the main menu
    s.wait_menu(1)
    s.click(RIGHT)
    s.click(SELECT)                   # "   Practice"
    s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 0, 60, "the practice race to start")
    s.tap("g")
    wait_until(s, lambda: saved_prefs(s).get("ghost") == "0", 10, "prefs.txt with the ghost hidden")
    wid = s.window()
    s.xdo("windowactivate", "--sync", wid)
    s.xdo("key", "--clearmodifiers", "alt+Return")
    s.wait(lambda st: st.get("fullscreen") == 0, 10, "a window after Alt+Enter")
    wait_until(s, lambda: saved_prefs(s).get("display") == "window", 10, "prefs.txt with the window")
    s.xdo("windowsize", wid, 700, 500)  # the player drags the window's edge
    wait_until(s, lambda: saved_prefs(s).get("window.width") == "700", 10, "prefs.txt with the window's size")

    os.killpg(s.game.pid, signal.SIGKILL)
    s.game.wait()
    settings, prefs = saved_settings(s), saved_prefs(s)
    print("after SIGKILL: menu.inf %s, prefs.txt %s" % (settings, prefs))
    if not settings or settings[3] != 0:
        raise Failure("the sound setting was lost: %s" % settings)
    for key, value in (("resolution", "desktop"), ("display", "window"), ("key.accelerate", "87"), ("ghost", "0"), ("window.width", "700"),
                       ("window.height", "500")):
        if prefs.get(key) != value:
            raise Failure("prefs.txt lost %s = %s: %s" % (key, value, prefs))


if __name__ == "__main__":
    # 1280 x 720 is none of the five sizes: the options show and accept "Desktop"
    sys.exit(run(sys.argv[1], scenario, size="1280x720"))

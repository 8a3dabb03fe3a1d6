"""The game on a 1920 x 1080 screen at the desktop's own size: the menus and the race
drawn in the 16:9 shape, the mouse landing on the buttons where they show, the
options' "Display" row and Alt+Enter switching between a window and full screen, a
resized window followed by the picture, a race paused by losing the focus and put
back into its window after that; the
choices kept in prefs.txt. With TH_E2E_SHOTS=folder the screenshots are kept there."""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from session import Failure, run  # noqa: E402

W, H = 1920, 1080


def pixel(x, y):
    """A point of the 800 x 600 menu space on the 1920 x 1080 screen: the space at
    full height, centred."""
    scale = H / 600.0
    return round((W - 800 * scale) / 2 + x * scale), round(y * scale)


def click(s, x, y, settle=0.5):
    px, py = pixel(x, y)
    s.xdo("mousemove", px, py)
    time.sleep(0.15)
    s.xdo("click", "1")
    time.sleep(settle)


def shot(s, name):
    path = s.screenshot(os.path.join(s.work, name))
    keep = os.environ.get("TH_E2E_SHOTS")
    if keep:
        os.makedirs(keep, exist_ok=True)
        shutil.copy(path, keep)
    return path


def expect(ok, what):
    if not ok:
        raise Failure(what)


def scenario(s):
    st = s.wait_menu(1, timeout=60)
    expect(st.get("fullscreen") == 1 and st.get("areaWidth") == W and st.get("areaHeight") == H,
           "not full screen at the desktop's size: %r" % st)
    shot(s, "menu_1920.png")
    # the mouse in menu space by the rule the menu is drawn with
    for x, y in ((400, 300), (0, 0), (799, 599), (190, 520)):
        s.xdo("mousemove", *pixel(x, y))
        st = s.wait(lambda st: abs(st.get("mouseX", -99) - x) <= 1 and abs(st.get("mouseY", -99) - y) <= 1, 5,
                    "the cursor at menu point %d,%d" % (x, y))
    # the left side bar lies left of the menu space
    s.xdo("mousemove", 10, 500)
    s.wait(lambda st: st.get("mouseX", 0) < 0, 5, "the cursor left of the menu space")

    # the options: the carousel's right arrow and select button hit where drawn
    click(s, 540, 520)
    click(s, 540, 520)
    click(s, 400, 525)  # "   Options"
    s.wait_menu(5)
    shot(s, "options_1920.png")
    click(s, 400, 265)  # "Display": into a window
    st = s.wait(lambda st: st.get("fullscreen") == 0, 10, "a window after the Display row")
    wid = s.window()
    expect(wid is not None, "no game window")
    s.xdo("windowsize", wid, 1280, 720)
    st = s.wait(lambda st: st.get("areaWidth") == 1280 and st.get("areaHeight") == 720, 10,
                "the picture following the window to 1280 x 720")
    time.sleep(1.0)
    shot(s, "options_window.png")
    s.xdo("windowactivate", "--sync", wid)
    s.xdo("key", "--clearmodifiers", "alt+Return")
    s.wait(lambda st: st.get("fullscreen") == 1 and st.get("areaWidth") == W, 10, "full screen after Alt+Enter")
    time.sleep(0.5)
    click(s, 540, 520)
    click(s, 400, 525)  # "     Back"
    s.wait_menu(1)

    click(s, 540, 520)
    click(s, 400, 525)  # "   Practice"
    s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 0, 60, "the practice race to start")
    s.key("Up", True)
    time.sleep(4)
    shot(s, "race_1920.png")
    # switching away pauses the race; coming back shows the pause menu
    s.xdo("windowminimize", s.window())
    s.wait(lambda st: st.get("state") == 4, 10, "the pause menu after losing the focus")
    s.release_keys()
    s.xdo("windowactivate", s.window())
    time.sleep(1.5)
    expect(s.state().get("state") == 4, "the race ran on when the window came back: %r" % s.state())
    # back from the task bar, Alt+Enter still gives the window at its kept size
    s.xdo("windowactivate", "--sync", s.window())
    s.xdo("key", "--clearmodifiers", "alt+Return")
    s.wait(lambda st: st.get("fullscreen") == 0 and st.get("areaWidth") == 1280 and st.get("areaHeight") == 720,
           10, "the paused race in its 1280 x 720 window after Alt+Enter")
    geometry = s.xdo("getwindowgeometry", s.window())
    expect("1280x720" in geometry, "the window is not 1280 x 720: %s" % geometry)
    time.sleep(1.0)
    shot(s, "paused_window.png")

    s.close_request()
    code = s.wait_exit()
    expect(code == 0, "exit code %d" % code)
    prefs = open(os.path.join(s.run_dir, "base", "prefs.txt")).read()
    for line in ("resolution = desktop", "display = window", "window.width = 1280", "window.height = 720"):
        expect(line in prefs, "prefs.txt lacks %r:\n%s" % (line, prefs))


def desktop(s):
    # "Desktop" accepted in an earlier run
    with open(os.path.join(s.run_dir, "base", "prefs.txt"), "w") as f:
        f.write("resolution = desktop\n")


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], scenario, size="%dx%d" % (W, H), before=desktop))

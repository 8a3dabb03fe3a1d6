"""A full-screen mode the display cannot switch to (Xvfb offers only its own size,
as a laptop panel offers only a few): the game goes full screen at the display's
own size instead of asking, and Alt+Enter switches between a window and full
screen in every window, also one opened at a size the display has no mode for.

1. 1024 x 768 stored on a 1280 x 720 screen: no question, full screen at 1280 x 720,
   the menus take a click; Alt+Enter to a window and back to full screen at
   1280 x 720; the stored resolution stays 1024 x 768.
2. 800 x 600 stored, started in a window (prefs.txt): Alt+Enter goes full screen at
   the display's 1280 x 720, and back.

Usage: display_modes.py BUILD_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from session import SELECT, Failure, Session, message_boxes, run_checks, wait_until  # noqa: E402


def expect(condition, what):
    if not condition:
        raise Failure(what)


def alt_enter(s, fullscreen):
    s.xdo("windowactivate", "--sync", s.window())
    s.xdo("key", "--clearmodifiers", "alt+Return")
    want = 1 if fullscreen else 0
    return s.wait(lambda st: st.get("fullscreen") == want, 10, "full screen" if fullscreen else "a window")


def no_question(s):
    # the window shows and draws with no box asked on the way
    first = wait_until(s, lambda: message_boxes(s) or s.state().get("frame", 0) >= 30, 60, "the first frames")
    expect(first is True, "a question was asked: %s" % (first,))


def stored_mode_missing(build):
    s = Session(build, size="1280x720", settings=(2, 32, 24, 1, 1, 0))
    try:
        s.start()
        no_question(s)
        st = s.wait_menu(1, 60)
        print("1024x768 stored on 1280x720: full screen %d at %dx%d"
              % (st["fullscreen"], st["areaWidth"], st["areaHeight"]))
        expect(st["fullscreen"] == 1 and (st["areaWidth"], st["areaHeight"]) == (1280, 720),
               "not full screen at the display's size: %r" % st)
        s.click(SELECT)  # " Competitions"
        s.wait(lambda st: st.get("state") == 20, 10, "the competitions menu after a click")
        st = alt_enter(s, False)
        st = alt_enter(s, True)
        st = s.wait(lambda st: (st["areaWidth"], st["areaHeight"]) == (1280, 720), 10, "1280x720 again")
        print("Alt+Enter twice: full screen %d at %dx%d" % (st["fullscreen"], st["areaWidth"], st["areaHeight"]))
        expect(not message_boxes(s), "a box appeared: %s" % message_boxes(s))
        s.close_request()
        expect(s.wait_exit(30) == 0, "exit code %s" % s.game.returncode)
        stored = s.file_ints("menu.inf")[0]
        expect(stored == 2, "the stored resolution became %d" % stored)
    finally:
        s.close()


def window_without_mode(build):
    s = Session(build, size="1280x720", settings=(1, 32, 24, 1, 1, 0))
    try:
        with open(os.path.join(s.run_dir, "base", "prefs.txt"), "w") as f:
            f.write("display = window\n")
        s.start()
        no_question(s)
        st = s.wait_menu(1, 60)
        expect(st["fullscreen"] == 0, "not in a window: %r" % st)
        st = alt_enter(s, True)
        st = s.wait(lambda st: (st["areaWidth"], st["areaHeight"]) == (1280, 720), 10, "full screen at 1280x720")
        print("800x600 window on 1280x720, Alt+Enter: full screen %d at %dx%d"
              % (st["fullscreen"], st["areaWidth"], st["areaHeight"]))
        alt_enter(s, False)
        s.close_request()
        expect(s.wait_exit(30) == 0, "exit code %s" % s.game.returncode)
    finally:
        s.close()


def main():
    build = sys.argv[1]
    return run_checks(lambda: stored_mode_missing(build), lambda: window_without_mode(build))


if __name__ == "__main__":
    sys.exit(main())

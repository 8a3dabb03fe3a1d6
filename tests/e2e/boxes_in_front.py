"""Message boxes over the full-screen game leave it in front, not minimised.

1. A box of the game's own: "    Accept" on the options screen with prefs.txt made
   unwritable (a folder in its place) shows the "Save" box; after OK the game is in
   front again, full screen, focused and drawing, and takes the next click.
2. A second game started on the same saves is refused with its "ERROR" box; the
   first game is not minimised by it and, once the box is answered, is in front,
   full screen and focused as before.

Usage: boxes_in_front.py BUILD_DIR
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from session import (RIGHT, SELECT, Failure, Session, answer_box, message_boxes, run_checks,  # noqa: E402
                     wait_until, window_state)


def expect(condition, what):
    if not condition:
        raise Failure(what)


def in_front(s, wid, what):
    """The game back in front: focused again (telemetry), full screen over the whole
    display, mapped and not minimised, the window manager's active window."""
    st = s.wait(lambda st: st.get("active") == 1 and st.get("fullscreen") == 1, 20, "the game active after " + what)
    viewable, minimised = window_state(s, wid)
    active = s.xdo("getactivewindow").strip()
    print("after %s: viewable %s, minimised %s, active window %s (game %s), full screen %d at %dx%d"
          % (what, viewable, minimised, active, wid, st["fullscreen"], st["areaWidth"], st["areaHeight"]))
    expect(viewable and not minimised, "the game is left minimised after " + what)
    expect(active == wid, "another window is in front after " + what)
    expect((st["areaWidth"], st["areaHeight"]) == (800, 600), "not the whole display after " + what)


def own_box(build):
    s = Session(build)
    try:
        s.start()
        s.wait_menu(1, 60)
        wid = s.window()
        s.click(RIGHT)
        s.click(RIGHT)
        s.click(SELECT)  # "   Options"
        s.wait_menu(5)
        prefs = os.path.join(s.run_dir, "base", "prefs.txt")
        if os.path.exists(prefs):
            os.unlink(prefs)
        os.mkdir(prefs)  # a save renamed over a folder fails, even for root
        s.click(SELECT)  # "    Accept"
        box = wait_until(s, lambda: [b for b in message_boxes(s) if b[1] == "Save"], 20, "the \"Save\" box")
        answer_box(s, box[0][0])
        in_front(s, wid, "OK on its own box")
        s.click(RIGHT)
        s.click(SELECT)  # "     Back"
        s.wait(lambda st: st.get("state") == 1, 10, "the main menu after a click")
        os.rmdir(prefs)
        s.close_request()
        expect(s.wait_exit(30) == 0, "exit code %s" % s.game.returncode)
    finally:
        s.close()


def second_game(build):
    s = Session(build)
    second = None
    try:
        s.start()
        s.wait_menu(1, 60)
        wid = s.window()
        second = subprocess.Popen([os.path.join(s.build, "thunderhaul")], cwd=s.run_dir,
                                  env=dict(s.env, THUNDERHAUL_TELEMETRY=os.path.join(s.work, "second.txt")),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        box = wait_until(s, lambda: [b for b in message_boxes(s) if b[1] == "ERROR"], 30, "the second game's box")
        viewable, minimised = window_state(s, wid)
        print("while the second game's box shows: first game viewable %s, minimised %s" % (viewable, minimised))
        expect(not minimised, "the second game's box minimised the first")
        answer_box(s, box[0][0])
        expect(second.wait(20) == 1, "the second game was not refused")
        in_front(s, wid, "the second game's refusal")
        s.close_request()
        expect(s.wait_exit(30) == 0, "exit code %s" % s.game.returncode)
    finally:
        if second and second.poll() is None:
            os.killpg(second.pid, 9)
            second.wait()
        s.close()


def main():
    build = sys.argv[1]
    return run_checks(lambda: own_box(build), lambda: second_game(build))


if __name__ == "__main__":
    sys.exit(main())

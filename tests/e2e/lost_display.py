"""The X server the game runs on goes away (killed), once in the main menu and once
in a race: the game says so on stderr, keeps menu.inf, prefs.txt and the career
(each removed just before, so that only this save can have written them) and ends
with exit code 1. The third time its stdout and stderr are a pipe nobody reads any
more: the line it cannot write is that write's failure, and the saves still follow.

Usage: lost_display.py BUILD_DIR
"""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from session import RIGHT, SELECT, Failure, Session, run_checks, saved_file  # noqa: E402

FILES = ("menu.inf", "prefs.txt", "career.inf")
SIZES = {"menu.inf": 24, "career.inf": 708}


def start_on_closed_pipe(s):
    reader, writer = os.pipe()
    os.close(reader)  # the peer is gone before the game writes a word
    s.game = subprocess.Popen([os.path.join(s.build, "thunderhaul")], cwd=s.run_dir, env=s.env, stdout=writer,
                              stderr=writer, start_new_session=True)
    os.close(writer)
    open(os.path.join(s.work, "game.log"), "w").close()


def lost(build, where, closed_pipe=False):
    s = Session(build)
    try:
        if closed_pipe:
            start_on_closed_pipe(s)
        else:
            s.start()
        s.wait_menu(1, 60)
        if where == "race":
            s.click(RIGHT)
            s.click(SELECT)  # "   Practice"
            s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 0, 60, "the practice race to start")
        for name in FILES:
            if saved_file(s, name) is not None:
                os.unlink(os.path.join(s.run_dir, "base", name))
        s.xvfb.send_signal(signal.SIGKILL)
        s.xvfb.wait()
        code = s.wait_exit(30)
        log = open(os.path.join(s.work, "game.log")).read()
        sizes = {name: len(saved_file(s, name) or b"") for name in FILES}
        print("X server killed in the %s%s: exit code %s, files %s"
              % (where, ", stderr on a closed pipe" if closed_pipe else "", code, sizes))
        if code != 1:
            raise Failure("exit code %s after the display went away" % code)
        if not closed_pipe and "connection to the display was lost" not in log:
            raise Failure("nothing said on stderr:\n" + log[-1500:])
        for name in FILES:
            if saved_file(s, name) is None or sizes[name] < SIZES.get(name, 1):
                raise Failure("%s not saved after the display went away in the %s" % (name, where))
    finally:
        s.close()


def main():
    build = sys.argv[1]
    return run_checks(lambda: lost(build, "menu"), lambda: lost(build, "race"),
                      lambda: lost(build, "menu", closed_pipe=True))


if __name__ == "__main__":
    sys.exit(main())

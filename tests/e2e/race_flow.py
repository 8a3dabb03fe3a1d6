"""A practice race from the main menu, a restart from the pause menu, and a close
request in the middle of the race: the game ends normally, writes both files and
hands the statistics page to the browser."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from session import RIGHT, SELECT, Failure, run  # noqa: E402


def scenario(s):
    s.wait_menu(1)
    s.click(RIGHT)
    s.click(SELECT)  # "   Practice"
    s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 0, 40, "the practice race to start")
    s.key("Up", True)
    time.sleep(3)
    s.key("Up", False)
    moved = s.state()
    s.tap("Escape")
    s.wait(lambda st: st.get("state") == 4, 5, "the pause menu")
    time.sleep(0.5)
    s.click(RIGHT)
    s.click(SELECT)  # "   Restart"
    st = s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 1, 20, "the restarted race")
    if st["laps"] != 0:
        raise Failure("a restart did not reset the race: %r" % st)
    s.wait(lambda st: st.get("countdown") == 0, 30, "the restarted countdown to end")
    os.remove(os.path.join(s.run_dir, "base", "menu.inf"))
    s.close_request()
    code = s.wait_exit()
    if code != 0:
        raise Failure("exit code %d" % code)
    sizes = [os.path.getsize(os.path.join(s.run_dir, "base", n)) for n in ("menu.inf", "career.inf")]
    if sizes != [24, 708]:
        raise Failure("files written: %r" % sizes)
    time.sleep(0.5)
    opened = open(s.opened_path).read() if os.path.exists(s.opened_path) else ""
    if "http://stats.example.test/stats/thunderhaul.html" not in opened:
        raise Failure("statistics page not opened: %r" % opened)
    print("speed before the pause: %.1f" % (sum(moved[k] ** 2 for k in ("vx", "vy", "vz")) ** 0.5))


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], scenario))

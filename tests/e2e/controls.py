"""The controls screen through the X server: the options' "   Controls", the
accelerate row clicked and W pressed, Escape back out, the game closed; prefs.txt
holds the binding, and after a restart W drives the truck and the up arrow does
nothing. With TH_E2E_SHOTS=folder the controls screen's picture is kept there."""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from session import RIGHT, SELECT, Failure, run  # noqa: E402


def speed(st):
    return sum(st[k] ** 2 for k in ("vx", "vy", "vz")) ** 0.5


def scenario(s):
    s.wait_menu(1)
    s.click(RIGHT)
    s.click(RIGHT)
    s.click(SELECT)                   # "   Options"
    s.wait_menu(5)
    s.click(RIGHT)
    s.click(RIGHT)
    s.click(SELECT)                   # "   Controls"
    s.wait_menu(6)
    s.click((400, 600 - 470 - 7))     # the "Accelerate" row
    time.sleep(0.5)
    s.tap("w")
    time.sleep(0.5)
    shot = s.screenshot(os.path.join(s.work, "controls.png"))
    if os.environ.get("TH_E2E_SHOTS"):
        os.makedirs(os.environ["TH_E2E_SHOTS"], exist_ok=True)
        shutil.copy(shot, os.environ["TH_E2E_SHOTS"])
    if s.state().get("state") != 6:
        raise Failure("the key left the controls screen: %r" % s.state())
    s.tap("Escape")                   # the screen's "     Back"
    s.wait_menu(5)
    s.close_request()
    if s.wait_exit() != 0:
        raise Failure("exit code %d" % s.game.returncode)
    prefs = open(os.path.join(s.run_dir, "base", "prefs.txt")).read()
    if "key.accelerate = 87" not in prefs:
        raise Failure("prefs.txt lacks the binding:\n" + prefs)

    # the next start: W accelerates, the up arrow no longer does
    s.start()
    s.wait_menu(1, timeout=60)
    s.click(RIGHT)
    s.click(SELECT)                   # "   Practice"
    s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 0, 60, "the practice race to start")
    s.key("Up", True)
    time.sleep(2.0)
    s.key("Up", False)
    on_up = speed(s.state())
    s.key("w", True)
    time.sleep(3.0)
    s.key("w", False)
    on_w = speed(s.state())
    print("speed after 2 s on the up arrow %.2f, after 3 s on W %.2f" % (on_up, on_w))
    if on_up > 0.5:
        raise Failure("the up arrow still accelerates (%.2f)" % on_up)
    if on_w < 5.0:
        raise Failure("W does not accelerate (%.2f)" % on_w)
    s.close_request()
    s.wait_exit()


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], scenario))

"""A career played with the mouse and the arrow keys: new game, a car (kept in
prefs.txt), track 1, four laps driven through the X server, the place and the award,
the results until Enter, back to the competition menu with track 2 open, quit; the
career file holds the award."""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(__file__))
from session import RIGHT, SELECT, Driver, Failure, read_waypoints, run, saved_prefs  # noqa: E402


def scenario(s):
    s.wait_menu(1)
    s.click(SELECT)                   # " Competitions"
    s.wait_menu(20)
    s.click(SELECT)                   # "   New game"
    s.wait_menu(2)
    s.click(SELECT)                   # " Select car"
    s.wait_menu(21)
    s.click(RIGHT)
    s.click(SELECT)                   # the second vehicle
    s.wait_menu(2)
    # the choice is kept for the next run at once
    if saved_prefs(s).get("last.vehicle") != "1":
        raise Failure("prefs.txt does not keep the second vehicle: %r" % saved_prefs(s))
    s.click(RIGHT)
    s.click(SELECT)                   # "Select track"
    s.wait_menu(22)
    s.click(SELECT)                   # " Track  1"
    s.wait(lambda st: st.get("state") == 0 and "fx" in st, 20, "the race")
    st = Driver(s, read_waypoints(s.build, 1)).race(timeout=600)  # four laps take some 200 s
    place = int(st["place"])
    print("finished in place", place)
    s.pause(2.0)  # the place and the award show one second after the finish
    shot = s.screenshot(os.path.join(s.work, "results.png"))
    if os.environ.get("TH_E2E_SHOTS"):
        os.makedirs(os.environ["TH_E2E_SHOTS"], exist_ok=True)
        shutil.copy(shot, os.path.join(os.environ["TH_E2E_SHOTS"], "results_%s.png" % s.size))
    # the results wait for the player, well past the ten seconds they once had
    s.pause(10.0)
    st = s.state()
    if st.get("state") != 0 or st.get("finished") != 1:
        raise Failure("the results did not wait for the player: %r" % st)
    s.tap("Return")
    after = s.wait_menu(2, timeout=20)
    # A podium opens track 2 and earns 125 - 25 place points; a fourth place earns
    # nothing. The driver wins on a quick machine; on a slow or busy one it may not,
    # and the career must then show exactly that.
    opened, points, best = (2, 125 - 25 * place, place) if place <= 3 else (1, 0, 0)
    if after["open"] != opened or after["points"] != points:
        raise Failure("place %d: %r, not %d tracks open and %d points" % (place, after, opened, points))
    s.click(RIGHT)
    s.click(RIGHT)
    s.click(SELECT)                   # "     Back"
    s.wait_menu(1)
    for _ in range(3):
        s.click(RIGHT)
    s.click(SELECT)                   # "     Quit"
    s.wait_menu(90)
    s.click(RIGHT)
    s.click(SELECT)                   # "     Yes"
    code = s.wait_exit()
    if code != 0:
        raise Failure("exit code %d" % code)
    career = s.file_ints("career.inf")
    if len(career) != 177 or career[174] != opened or career[175] != points:
        raise Failure("career file does not hold the award: open %d points %d" % (career[174], career[175]))
    if career[127] != best:
        raise Failure("best place of track 1 stored as %d, not %d" % (career[127], best))
    print("results screenshot:", shot)


def wide_scenario(s):
    st = s.wait_menu(1, timeout=60)
    width, height = (int(v) for v in s.size.split("x"))
    if st.get("areaWidth") != width or st.get("areaHeight") != height:
        raise Failure("the game does not draw at the desktop's %s: %r" % (s.size, st))
    scenario(s)
    # the desktop's size and full screen stay chosen
    prefs = open(os.path.join(s.run_dir, "base", "prefs.txt")).read()
    if "resolution = desktop" not in prefs:
        raise Failure("prefs.txt lost the desktop resolution:\n" + prefs)


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[2] == "wide":
        # a 16:9 screen at the desktop's own size, as "Desktop" on the options screen
        # leaves it: the menus at full height in the middle, the race across the width
        def desktop(s):
            with open(os.path.join(s.run_dir, "base", "prefs.txt"), "w") as f:
                f.write("resolution = desktop\n")
        size = sys.argv[3] if len(sys.argv) > 3 else "1280x720"
        sys.exit(run(sys.argv[1], wide_scenario, size=size, settings=(0, 32, 24, 1, 1, 0), before=desktop))
    # the smallest display mode: four laps on a slow or busy machine go fastest where
    # the frames stay under 65 ms, past which the race runs slower than real time
    sys.exit(run(sys.argv[1], scenario, size="640x480", settings=(0, 32, 24, 1, 1, 0)))

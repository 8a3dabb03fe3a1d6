"""A lost lap told and undone: a practice race, the accelerator held from the start
without steering, so that the truck goes wide at the first bend and off the road. The
telemetry tells the checkpoint missed at once; R fades out, stands the truck at the
last checkpoint passed facing along the racing line and fades in, the race clock
running on; then the truck is driven round and the race finishes with every lap
counted."""
import math
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from session import RIGHT, SELECT, Driver, Failure, magick_number, read_waypoints, run  # noqa: E402


def guide(s):
    """The guide's word (none, missed or wrong): the telemetry's one field not a number."""
    try:
        found = re.search(r"\bguide=(\w+)", open(s.telemetry_path).read())
    except OSError:
        return None
    return found.group(1) if found else None


def scenario(s):
    s.wait_menu(1)
    s.click(RIGHT)
    s.click(SELECT)  # "   Practice"
    st = s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 0, 40, "the practice race to start")
    wp = read_waypoints(s.build, int(st["track"]))
    checkpoints = [i for i, w in enumerate(wp) if w[3] == 1]
    if guide(s) != "none":
        raise Failure("a guide word on a clean start: %r" % guide(s))

    # straight on from the grid: off the road at the first bend
    s.key("Up", True)
    st = s.wait(lambda st: st.get("missed", -1) >= 0, 60, "the missed checkpoint to be told")
    s.key("Up", False)
    missed = int(st["missed"])
    if missed != int(st["next"]) or missed not in checkpoints:
        raise Failure("told checkpoint %d, the one to take is %d" % (missed, st["next"]))
    # and the HUD says so: "Checkpoint missed" in red across the middle of the picture
    # (TH_LOST_LAP_SHOT set to a folder keeps the screenshot there)
    red = 0.0
    for attempt in range(5):
        path = s.screenshot(os.path.join(s.work, "missed%d.png" % attempt))
        out = subprocess.run(["convert", path, "-crop", "320x30+240+248", "+repage", "-fx",
                              "r>0.6 && g<0.35 && b<0.35 ? 1 : 0", "-colorspace", "gray", "-format",
                              "%[fx:mean]", "info:"], env=s.env, capture_output=True, text=True, timeout=60).stdout
        red = magick_number(out)
        if red >= 0.02:
            if os.environ.get("TH_LOST_LAP_SHOT"):
                shutil.copy(path, os.path.join(os.environ["TH_LOST_LAP_SHOT"], "missed.png"))
            break
        if s.state().get("missed", -1) >= 0:
            # still told, so the picture had it too: the HUD left it out
            raise Failure("no red message in the middle of the HUD for the missed checkpoint (red share %.4f)" % red)
        # the truck rolled back on course while the screenshot was taken: miss it again
        s.key("Up", True)
        again = s.wait(lambda st: st.get("missed", -1) >= 0, 60, "the missed checkpoint to be told again")
        s.key("Up", False)
        missed = int(again["missed"])
    if red < 0.02:
        raise Failure("the missed checkpoint never stayed told for a screenshot (red share %.4f)" % red)
    st = s.state()
    off = min(math.dist((st["x"], st["z"]), (w[0], w[2])) for w in wp)
    print("track %d: missed checkpoint %d at %.1f s of the race, %.1f from the nearest waypoint" % (st["track"], missed, st["clock"], off))

    # R: the fade out and in, the race clock running on all the while
    before = s.state()
    s.tap("r")
    # the fade is seen on its way (its timing is the unit tests'; a poll of a loaded
    # machine may miss its darkest frame)
    s.wait(lambda st: st.get("fade", 0) > 0 or st.get("recoveries") == 1, 5, "the fade to begin")
    st = s.wait(lambda st: st.get("recoveries") == 1 and st.get("fade") == 0, 5, "the fade back in")
    if st["clock"] - before["clock"] < 0.75:
        raise Failure("the race clock stood during the recovery: %.2f to %.2f" % (before["clock"], st["clock"]))
    last = checkpoints[checkpoints.index(missed) - 1] if int(st["passed"]) > 0 else None
    if last is None:
        raise Failure("no checkpoint passed before the truck went off: %r" % st)
    lx, _, lz, _ = wp[last]
    ax, az = wp[last + 1][0] - lx, wp[last + 1][2] - lz
    along = (st["fx"] * ax + st["fz"] * az) / math.hypot(ax, az)
    where = math.dist((st["x"], st["z"]), (lx, lz))
    speed = math.sqrt(st["vx"] ** 2 + st["vy"] ** 2 + st["vz"] ** 2)
    print("put back %.2f from checkpoint %d, facing %.3f along the line, speed %.2f" % (where, last, along, speed))
    if where > 2.0 or along < 0.98 or speed > 1.0:
        raise Failure("not put back standing at checkpoint %d along the line: %r" % (last, st))
    if guide(s) != "none":
        raise Failure("still told %s after the recovery" % guide(s))

    # round the course from there: every lap counts
    driver = Driver(s, wp)
    driver.target = (last + 1) % len(wp)
    st = driver.race(timeout=600)
    if st.get("finished") != 1 or int(st["laps"]) != 4:
        raise Failure("the race did not finish with four laps: %r" % st)
    print("finished at %.1f s of the race, place %d" % (st["clock"], st["place"]))


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], scenario))

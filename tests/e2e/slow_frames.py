"""Every frame made 120 ms longer, as on a machine far slower than ours: the race's
countdown still ends and the truck drives off, by the capped step of 0.065 s of race
a frame. Judged by the game's frames and positions, not by the wall clock."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from session import RIGHT, SELECT, Failure, run  # noqa: E402


def slow(s):
    s.env["THUNDERHAUL_FRAME_DELAY"] = "120"


def scenario(s):
    s.wait_menu(1, timeout=90)
    s.click(RIGHT)
    s.click(SELECT)  # "   Practice"
    st = s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 1, 90, "the practice race")
    # the countdown is six seconds of race: about 92 frames at 0.065 s; a frozen race
    # never gets there (the bound is a hang's, not a speed)
    start = st["frame"]
    st = s.wait(lambda st: st.get("countdown") == 0, 180, "the countdown to end")
    frames = st["frame"] - start
    if st["frameStep"] < 6.5:
        raise Failure("the frames were not slow: frameStep %.2f" % st["frameStep"])
    if frames > 200:
        raise Failure("the countdown took %d frames" % frames)
    s.key("Up", True)
    first = s.state()
    st = s.wait(lambda st: st.get("frame", 0) >= first["frame"] + 60, 120, "60 frames with the throttle held")
    s.key("Up", False)
    moved = sum((st[k] - first[k]) ** 2 for k in ("x", "z")) ** 0.5
    # 60 frames are 3.9 s of race: a truck off the line covers well over 10 units
    if moved < 10.0:
        raise Failure("the truck moved %.1f units in 60 slow frames: %r" % (moved, st))
    print("countdown in %d frames; %.1f units in 60 frames at frameStep %.2f" % (frames, moved, st["frameStep"]))
    s.close_request()
    code = s.wait_exit()
    if code != 0:
        raise Failure("exit code %d" % code)


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], scenario, before=slow))

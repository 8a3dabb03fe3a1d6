"""Time from starting the game to its first frame (the first telemetry line, written
after the first swap) and to the end of the loading screen (the first menu frame),
and the game's peak resident memory by then,
under its own X server. Prints one line per run and the medians.
Usage: first_frame.py BUILD_DIR [RUNS]"""
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from session import Failure, Session  # noqa: E402


def one(build):
    s = Session(build)
    try:
        start = time.time()
        s.start()
        first = menu = None
        while time.time() - start < 120:
            if s.game.poll() is not None:
                raise Failure("the game ended with code %s" % s.game.returncode)
            st = s.state()
            if st and first is None:
                first = time.time() - start
            if st and st.get("startup") == 0:
                menu = time.time() - start
                with open("/proc/%d/status" % s.game.pid) as f:
                    peak = int(re.search(r"^VmHWM:\s+(\d+) kB", f.read(), re.M).group(1))
                break
            time.sleep(0.005)
        if first is None or menu is None:
            raise Failure("no first frame or no menu within two minutes")
        return first, menu, peak
    finally:
        s.close()


def main(build, runs):
    firsts, menus, peaks = [], [], []
    for i in range(runs):
        first, menu, peak = one(build)
        peaks.append(peak)
        firsts.append(first)
        menus.append(menu)
        print("run %d: first frame %.3f s, first menu frame %.3f s, peak memory %.1f MiB"
              % (i + 1, first, menu, peak / 1024))
    print("first_frame_s %.3f" % statistics.median(firsts))
    print("first_menu_s %.3f" % statistics.median(menus))
    print("menu_peak_mib %.1f" % (max(peaks) / 1024))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3))
    except Failure as e:
        print("FAIL:", e)
        sys.exit(1)

#!/usr/bin/env python3
"""The real game's frames against the floor frame, in one run: the floor program, then
the game in its main menu and in a practice race driven by real X key presses, then
both again (floor, game, floor, game), every swap timestamped by swaplog.so.
usage: game_frames.py BUILD SIZE SECONDS TOOLS_DIR
TOOLS_DIR holds floor and swaplog.so (built from the shared measuring tools). Prints
one line per measurement and a RATIO line per frame kind; run it under the taskset
and LP_NUM_THREADS of the comparison."""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from session import SELECT, RIGHT, Driver, Failure, Session, read_waypoints  # noqa: E402


def frame_times(log, t0, t1):
    stamps = []
    with open(log) as f:
        for line in f:
            if line.strip():
                t = float(line.split()[0])
                if t0 <= t <= t1:
                    stamps.append(t)
    return [1000 * (b - a) for a, b in zip(stamps, stamps[1:])]


def summary(times):
    if len(times) < 10:
        return None
    s = sorted(times)
    return statistics.median(s), s[min(len(s) - 1, int(0.99 * len(s)))], len(s)


def floor(tools, env, size, seconds):
    w, h = size.split("x")
    out = subprocess.run([os.path.join(tools, "floor"), w, h, str(seconds)], env=env, capture_output=True,
                         text=True, timeout=seconds + 60).stdout
    # the floor prints frame rates; its frame median is the inverse of its median rate
    for line in out.splitlines():
        if line.startswith("RESULT"):
            fields = dict(f.split("=") for f in line.split()[1:] if "=" in f)
            return 1000.0 / float(fields["median"]), 1000.0 / float(fields["p1"])
    raise Failure("the floor program printed no result: " + out)


def game(build, tools, size, seconds):
    index = {"800x600": 1, "1024x768": 2}[size]
    s = Session(build, size=size, settings=(index, 32, 24, 0, 0, 0))
    log = os.path.join(s.work, "swaps.txt")
    s.env["LD_PRELOAD"] = os.path.join(tools, "swaplog.so")
    s.env["SWAPLOG"] = log
    result = {}
    try:
        floor_frames = floor(tools, dict(s.env, LD_PRELOAD=""), size, seconds)
        s.start()
        s.wait_menu(1, timeout=180)
        time.sleep(3)  # the garage's first frames compile the renderer's shaders
        t0 = time.time()
        time.sleep(seconds)
        result["menu"] = (summary(frame_times(log, t0, time.time())), s.state().get("level"))
        s.click(RIGHT)
        s.click(SELECT)  # "   Practice"
        st = s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 0, 240, "the practice race")
        driver = Driver(s, read_waypoints(build, int(st["track"])))
        start = time.time()
        levels = set()
        while time.time() - start < seconds + 3:
            st = s.state()
            if st.get("state") != 0 or st.get("finished") == 1:
                break
            levels.add(st.get("level"))
            if "fx" in st:
                driver.step(st)
            time.sleep(0.03)
        s.release_keys()
        result["race"] = (summary(frame_times(log, start + 3, time.time())), sorted(l for l in levels if l is not None))
        result["floor"] = floor_frames
    finally:
        s.close()
    return result


def main(build, size, seconds, tools):
    rounds = [game(build, tools, size, seconds) for _ in range(2)]
    for kind in ("menu", "race"):
        ratios = []
        for i, r in enumerate(rounds):
            floor_median, floor_p99 = r["floor"]
            stats, level = r[kind]
            if not stats:
                print("%s %s round %d: too few frames" % (kind, size, i + 1))
                continue
            median, p99, n = stats
            ratios.append((median / floor_median, p99 / floor_median))
            print("%s %s round %d: floor median %.1f ms; game median %.1f ms, p99 %.1f ms (%d frames), level %s;"
                  " median %.2f x floor, p99 %.2f x floor" % (kind, size, i + 1, floor_median, median, p99, n, level,
                                                             median / floor_median, p99 / floor_median))
        if ratios:
            print("RATIO %s %s median %.2f p99 %.2f" % (kind, size, statistics.median(r[0] for r in ratios),
                                                      statistics.median(r[1] for r in ratios)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]))

#!/usr/bin/env python3
"""The real game's frames against the floor frame, in one run: the floor program, the
game in its main menu and in a practice race driven by real X key presses along the
raced track's waypoints, then the same race on with the renderer's safety net held at
the full picture; all of it again for a second round. Every swap is timestamped by
swaplog.so.
usage: game_frames.py BUILD SIZE SECONDS TOOLS_DIR [CPUS [ROUNDS]]
       game_frames.py --clock BUILD SIZE SECONDS TOOLS_DIR [CPUS]
TOOLS_DIR holds floor and swaplog.so (built from the shared measuring tools). The floor,
the X server and the game run on the processors CPUS (a taskset list, e.g. "2,3"; all
when not given) with LP_NUM_THREADS set as the caller sets it; this script and its key
presses run where the caller runs it, so the driving does not eat into the measured
processors. 800x600 and 1024x768 are the game's window modes, other sizes its full
screen at the desktop's size. Prints one line per measurement and a RATIO line per
frame kind; the race lines also give how far the race clock moved per wall-clock
second and its longest stop. With --clock: one race of SECONDS, and a CLOCK line with
the race clock's advance per wall-clock second, its longest stop and the frames."""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from session import SELECT, RIGHT, Driver, Failure, Session, read_waypoints  # noqa: E402

WINDOW_MODES = {"800x600": 1, "1024x768": 2}


def pin(pid, cpus):
    """Every thread of process pid onto the processors cpus (a set of numbers)."""
    if not cpus:
        return
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            os.sched_setaffinity(int(task), cpus)
    except OSError:
        pass


def cpu_set(text):
    cpus = set()
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            cpus.update(range(int(a), int(b) + 1))
        elif part:
            cpus.add(int(part))
    return cpus


class PinnedSession(Session):
    """A session whose X server, window manager and game run on the measured processors."""

    def __init__(self, build, cpus, **kw):
        super().__init__(build, **kw)
        self.cpus = cpus
        pin(self.xvfb.pid, cpus)
        pin(self.wm.pid, cpus)

    def start(self):
        self.log = open(os.path.join(self.work, "game.log"), "w")
        argv = [os.path.join(self.build, "thunderhaul")]
        if self.cpus:
            argv = ["taskset", "-c", ",".join(str(c) for c in sorted(self.cpus))] + argv
        self.game = subprocess.Popen(argv, cwd=self.run_dir, env=self.env, stdout=self.log, stderr=subprocess.STDOUT,
                                     start_new_session=True)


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


def floor(tools, env, size, seconds, cpus):
    w, h = size.split("x")
    argv = [os.path.join(tools, "floor"), w, h, str(seconds)]
    if cpus:
        argv = ["taskset", "-c", ",".join(str(c) for c in sorted(cpus))] + argv
    out = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=seconds + 60).stdout
    # the floor prints frame rates: its median frame is the inverse of its median rate,
    # its 99th percentile frame the inverse of its first percentile rate
    for line in out.splitlines():
        if line.startswith("RESULT"):
            fields = dict(f.split("=") for f in line.split()[1:] if "=" in f)
            return 1000.0 / float(fields["median"]), 1000.0 / float(fields["p1"])
    raise Failure("the floor program printed no result: " + out)


def picture(st):
    """What the safety net draws at: the scene's scale in per cent where the game
    reports it, else its level."""
    if "scale" in st:
        return ("scale", int(round(st["scale"])))
    if "level" in st:
        return ("level", int(st["level"]))
    return None


def describe(samples):
    """'level 0', 'levels 3-4 (4: 70 %)', 'scale 55-100 % (median 60 %)'."""
    samples = [p for p in samples if p]
    if not samples:
        return "level unknown"
    kind = samples[-1][0]
    values = sorted(v for k, v in samples if k == kind)
    lo, hi = values[0], values[-1]
    if kind == "scale":
        if lo == hi:
            return "scale %d %%" % lo
        return "scale %d-%d %% (median %d %%)" % (lo, hi, statistics.median_low(values))
    if lo == hi:
        return "level %d" % lo
    most = max(set(values), key=values.count)
    return "levels %d-%d (%d: %d %%)" % (lo, hi, most, round(100.0 * values.count(most) / len(values)))


def start_game(build, tools, size, cpus):
    s = PinnedSession(build, cpus, size=size, settings=(WINDOW_MODES.get(size, 1), 32, 24, 0, 0, 0))
    if size not in WINDOW_MODES:
        # the desktop's own size, as "Desktop" on the options screen leaves it
        with open(os.path.join(s.run_dir, "base", "prefs.txt"), "w") as f:
            f.write("resolution = desktop\n")
    s.swaplog = os.path.join(s.work, "swaps.txt")
    s.env["LD_PRELOAD"] = os.path.join(tools, "swaplog.so")
    s.env["SWAPLOG"] = s.swaplog
    # while this file exists the game holds its safety net at the full picture
    s.full_picture = os.path.join(s.work, "full_picture")
    s.env["THUNDERHAUL_FULL_PICTURE"] = s.full_picture
    return s


def start_race(s, build):
    """A practice race from the main menu, to its release; its driver."""
    s.click(RIGHT)
    s.click(SELECT)  # "   Practice"
    st = s.wait(lambda st: st.get("state") == 0 and st.get("countdown") == 0, 240, "the practice race")
    return Driver(s, read_waypoints(build, int(st["track"]))), int(st["track"])


def drive(s, driver, track, seconds, settle):
    """Drives on for settle + seconds; frames, pictures and the race clock of the last
    `seconds`."""
    begin = time.time()
    pictures, clocks = [], []
    while time.time() - begin < settle + seconds:
        st = s.state()
        if st.get("state") != 0 or st.get("finished") == 1:
            break
        now = time.time()
        if now - begin >= settle:
            pictures.append(picture(st))
            if "clock" in st:
                clocks.append((now, st["clock"]))
        if "fx" in st:
            driver.step(st)
        time.sleep(0.03)
    rate = stop = None
    if len(clocks) > 1:
        rate = (clocks[-1][1] - clocks[0][1]) / (clocks[-1][0] - clocks[0][0])
        stop, since = 0.0, clocks[0]
        for t, c in clocks[1:]:
            if c > since[1]:
                since = (t, c)
            stop = max(stop, t - since[0])
    return {"frames": summary(frame_times(s.swaplog, begin + settle, time.time())), "picture": describe(pictures),
            "track": track, "clock_rate": rate, "longest_stop": stop}


def round_once(build, tools, size, seconds, cpus):
    result = {}
    s = start_game(build, tools, size, cpus)
    try:
        result["floor"] = floor(tools, dict(s.env, LD_PRELOAD=""), size, seconds, cpus)
        s.start()
        s.wait_menu(1, timeout=180)
        time.sleep(3)  # the garage's first frames compile the renderer's shaders
        t0 = time.time()
        pictures = []
        while time.time() - t0 < seconds:
            pictures.append(picture(s.state()))
            time.sleep(0.1)
        result["menu"] = {"frames": summary(frame_times(s.swaplog, t0, time.time())), "picture": describe(pictures)}
        driver, track = start_race(s, build)
        # the first seconds after the release compile the race's shaders
        result["race"] = drive(s, driver, track, seconds, 3)
        # the same race on, held at the full picture (its first frames compile more)
        open(s.full_picture, "w").close()
        result["full"] = drive(s, driver, track, seconds, 2)
        s.release_keys()
    finally:
        s.close()
    return result


def main(build, size, seconds, tools, cpus_text="", rounds=2):
    cpus = cpu_set(cpus_text)
    tools = os.path.abspath(tools)
    results = [round_once(build, tools, size, seconds, cpus) for _ in range(rounds)]
    for kind in ("menu", "race", "full"):
        ratios = []
        for i, r in enumerate(results):
            floor_median, floor_p99 = r["floor"]
            m = r[kind]
            if not m["frames"]:
                print("%s %s round %d: too few frames" % (kind, size, i + 1))
                continue
            median, p99, n = m["frames"]
            ratios.append((median / floor_median, p99 / floor_p99, median, p99, floor_median, floor_p99))
            extra = ""
            if "track" in m:
                extra = "; track %d" % m["track"]
                if m["clock_rate"] is not None:
                    extra += ", race clock %.2f s per second, longest stop %.1f s" % (m["clock_rate"],
                                                                                      m["longest_stop"])
            print("%s %s round %d: floor median %.1f ms, p99 %.1f ms; game median %.1f ms, p99 %.1f ms (%d frames),"
                  " %s; median %.2f x floor median, p99 %.2f x floor p99%s"
                  % (kind, size, i + 1, floor_median, floor_p99, median, p99, n, m["picture"], median / floor_median,
                     p99 / floor_p99, extra))
        if ratios:
            med = lambda k: statistics.median(r[k] for r in ratios)  # noqa: E731
            pictures = "; ".join(r[kind]["picture"] for r in results)
            clock = [r[kind]["clock_rate"] for r in results if r[kind].get("clock_rate") is not None]
            stops = [r[kind]["longest_stop"] for r in results if r[kind].get("longest_stop") is not None]
            print("RATIO %s %s median %.2f p99 %.2f game %.1f %.1f floor %.1f %.1f clock %s stop %s picture %s"
                  % (kind, size, med(0), med(1), med(2), med(3), med(4), med(5),
                     "%.2f" % min(clock) if clock else "-", "%.1f" % max(stops) if stops else "-", pictures))
    return 0


def clock(build, size, seconds, tools, cpus_text=""):
    s = start_game(build, os.path.abspath(tools), size, cpu_set(cpus_text))
    try:
        s.start()
        s.wait_menu(1, timeout=180)
        time.sleep(1)
        driver, track = start_race(s, build)
        r = drive(s, driver, track, seconds, 3)
        s.release_keys()
    finally:
        s.close()
    frames = r["frames"] or (0, 0, 0)
    print("CLOCK %s rate %s stop %s median %.1f p99 %.1f frames %d track %d picture %s"
          % (size, "%.2f" % r["clock_rate"] if r["clock_rate"] is not None else "-",
             "%.1f" % r["longest_stop"] if r["longest_stop"] is not None else "-", frames[0], frames[1], frames[2],
             r["track"], r["picture"]))
    return 0


if __name__ == "__main__":
    args = sys.argv[1:]
    if args and args[0] == "--clock":
        sys.exit(clock(args[1], args[2], float(args[3]), args[4], args[5] if len(args) > 5 else ""))
    sys.exit(main(args[0], args[1], float(args[2]), args[3], args[4] if len(args) > 4 else "",
                  int(args[5]) if len(args) > 5 else 2))

#!/usr/bin/env python3
"""The tables of scripts/bench.sh from what it left in its results folder.
usage: bench_tables.py OUT FRAMES_ONLY STARTED LOAD_BEFORE LOAD_AFTER CPUS_MANY CPUS_TWO SECONDS
Prints, as Markdown: the real game against the floor frame of the same run (race,
full picture and menu at every size, many cores and two), the race clock over a longer
race on two cores, the safety net's pictures against the full one and, unless
FRAMES_ONLY is 1, the figures of the benchmarks."""
import glob
import json
import os
import re
import statistics
import sys

SIZES = ("800x600", "1024x768", "1280x720", "1920x1080")


def cpu_count(cpus):
    if not cpus:
        return os.cpu_count()
    n = 0
    for part in cpus.split(","):
        a, _, b = part.partition("-")
        n += int(b or a) - int(a) + 1
    return n


def ratio_lines(path):
    """kind -> the RATIO line's fields of game_frames.py."""
    found = {}
    if not os.path.exists(path):
        return found
    for line in open(path):
        m = re.match(r"RATIO (\w+) (\S+) median ([\d.]+) p99 ([\d.]+) game ([\d.]+) ([\d.]+) floor ([\d.]+) ([\d.]+)"
                     r" clock (\S+) stop (\S+) picture (.*)$", line.strip())
        if m:
            found[m.group(1)] = {"median_ratio": m.group(3), "p99_ratio": m.group(4), "median": m.group(5),
                                 "p99": m.group(6), "floor_median": m.group(7), "floor_p99": m.group(8),
                                 "clock": m.group(9), "stop": m.group(10), "picture": m.group(11)}
    return found


def pictures(text):
    """The rounds' pictures in one: 'levels 3-4 (4: 70 %); level 4' -> 'levels 3-4 (4: 70 %), level 4'."""
    parts = [p.strip() for p in text.split(";")]
    return parts[0] if len(set(parts)) == 1 else ", ".join(parts)


def frame_table(out, cpus_many, cpus_two, seconds):
    rows = []
    for cores, cpus in (("many", cpus_many), ("two", cpus_two)):
        for size in SIZES:
            r = ratio_lines(os.path.join(out, "game_frames_%s_%s.txt" % (cores, size)))
            if not r:
                continue
            floor = r.get("race") or r.get("menu") or r.get("full")
            cell = lambda k: "%s / %s ms (%s / %s; %s)" % (r[k]["median"], r[k]["p99"], r[k]["median_ratio"],  # noqa
                                                           r[k]["p99_ratio"], pictures(r[k]["picture"])) if k in r else "n/a"
            clock = " / ".join("%s (%s s)" % (r[k]["clock"], r[k]["stop"]) if k in r else "n/a" for k in ("race", "full"))
            rows.append("| %d, %s | %s / %s ms | %s | %s | %s | %s |" % (
                cpu_count(cpus), size, floor["floor_median"], floor["floor_p99"], cell("race"), cell("full"),
                cell("menu"), clock))
    if not rows:
        return
    print()
    print("The real game against the floor frame of the same run (swap times under Xvfb; two rounds of floor,")
    print("menu and practice race, then the race again with the safety net held at the full picture; %s s each;" % seconds)
    print("ratios: the game's median to the floor's median, the game's p99 to the floor's p99; the level or")
    print("scale the frames were drawn at, from the telemetry; race clock: its lowest advance per wall-clock")
    print("second of the two races, and its longest stop):")
    print()
    print("| cores, size | floor median / p99 | race median / p99 (ratios; drawn at) | full picture median / p99 (ratios) "
          "| menu median / p99 (ratios; drawn at) | race clock per second (longest stop): race / full picture |")
    print("|---|---|---|---|---|---|")
    for row in rows:
        print(row)


def clock_table(out, cpus_two):
    rows = []
    for path in sorted(glob.glob(os.path.join(out, "race_clock_*.txt")), key=lambda p: SIZES.index(p[len(out) + 12:-4])
                       if p[len(out) + 12:-4] in SIZES else 9):
        for line in open(path):
            m = re.match(r"CLOCK (\S+) rate (\S+) stop (\S+) median ([\d.]+) p99 ([\d.]+) frames (\d+) track (\d+)"
                         r" picture (.*)$", line.strip())
            if m:
                rows.append("| %s | %s | %s s | %s / %s ms | %s | %s |" % (m.group(1), m.group(2), m.group(3), m.group(4),
                                                                       m.group(5), m.group(7), m.group(8)))
    if not rows:
        return
    print()
    print("The race clock over one longer practice race on %d cores (throttle and steering by the" % cpu_count(cpus_two))
    print("track's waypoints; the first three seconds after the release left out):")
    print()
    print("| size | race clock per wall-clock second | longest stop | frames median / p99 | track | drawn at |")
    print("|---|---|---|---|---|---|")
    for row in rows:
        print(row)


def picture_table(out):
    rows = []
    for path in glob.glob(os.path.join(out, "pictures_*.txt")):
        step = os.path.basename(path)[len("pictures_"):-4]
        kind, value = re.match(r"([a-z]+)(\d+)", step).groups()
        values = []
        for line in open(path):
            m = re.search(r"([\d.]+) % of pixels differ.*SSIM ([\d.]+), edge similarity ([\d.]+)", line)
            if m:
                values.append(tuple(float(x) for x in m.groups()))
        if values:
            rows.append((kind, int(value), values))
    if not rows:
        return
    rows.sort(key=lambda r: -r[1] if r[0] == "scale" else r[1])
    print()
    print("The safety net's pictures against the full picture: the %d fixed frames of render_bench at 800 x 600"
          % len(rows[0][2]))
    print("(bench/frame_diff; mean and worst frame):")
    print()
    print("| %s | pixels more than 8 %% off | SSIM | edge similarity |" % rows[0][0])
    print("|---|---|---|---|")
    for kind, value, values in rows:
        share = [v[0] for v in values]
        ssim = [v[1] for v in values]
        edges = [v[2] for v in values]
        print("| %s | %.2f %% (%.2f %%) | %.3f (%.3f) | %.3f (%.3f) |" % (
            "%d %%" % value if kind == "scale" else value, statistics.mean(share), max(share), statistics.mean(ssim),
            min(ssim), statistics.mean(edges), min(edges)))


def figure_table(out):
    rows = []

    def bench(name):
        path = os.path.join(out, name + ".json")
        if not os.path.exists(path):
            return []
        return [b for b in json.load(open(path))["benchmarks"] if b.get("run_type", "iteration") == "iteration"]

    def ms(b):
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        return b["real_time"] * scale

    def bench(name):
        path = os.path.join(out, name + ".json")
        if not os.path.exists(path):
            return []
        return [b for b in json.load(open(path))["benchmarks"] if b.get("run_type", "iteration") == "iteration"]

    def ms(b):
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        return b["real_time"] * scale

    text = open(os.path.join(out, "first_frame.txt")).read() if os.path.exists(os.path.join(out, "first_frame.txt")) else ""
    for key, what in (("first_frame_s", "time to the first frame"), ("first_menu_s", "time to the first menu frame (after the loading screen)")):
        m = re.search(key + r" ([\d.]+)", text)
        rows.append((what, "%.0f ms" % (float(m.group(1)) * 1000) if m else "n/a", "median of 3 starts"))
    m = re.search(r"menu_peak_mib ([\d.]+)", text)
    if m:
        rows.append(("peak memory of the game at its first menu frame", "%s MiB" % m.group(1), "VmHWM, 800x600"))

    loads, unloads = [], []
    for b in bench("load_bench"):
        if b["name"].startswith("BM_FinishLoadingPhase"):
            rows.append(("end of the loading phase (FinishLoadingPhase)", "%.1f ms" % ms(b), "once per start"))
        elif b["name"].startswith("BM_LoadTrack/"):
            track = int(b["name"].split("/")[1])
            loads.append((track, b["load_ms"]))
            unloads.append((track, b["unload_ms"]))
    if loads:
        for (track, load), (_, unload) in zip(loads, unloads):
            rows.append(("LoadTrack / UnloadTrack, track %d" % track, "%.0f ms / %.2f ms" % (load, unload), "median of 3"))
        v = [x for _, x in loads]
        u = [x for _, x in unloads]
        rows.append(("LoadTrack / UnloadTrack, all tracks", "%.0f..%.0f ms / %.2f..%.2f ms" % (min(v), max(v), min(u), max(u)), "range"))

    sizes = {"1": "800x600", "2": "1024x768"}
    for name, cores in (("render_bench", ""), ("render_bench_2cores", ", 2 cores")):
        for b in bench(name):
            parts = b["name"].split("/") + ["", ""]
            kind = {"BM_RaceFrame": "race frame", "BM_MenuFrame": "menu frame"}.get(parts[0])
            if kind and "median_ms" in b:
                note = "3D %.1f, post %.1f, HUD %.1f ms" % (b.get("3d_ms", 0), b.get("post_ms", 0), b.get("hud_ms", 0))
                if "cpu_ms" in b:
                    note += "; processor %.1f ms (all threads)" % b["cpu_ms"]
                level = ", level %s" % parts[3] if kind == "race frame" and parts[3].isdigit() else ""
                rows.append(("%s %s%s%s" % (kind, sizes.get(parts[1], parts[1]), level, cores),
                             "median %.1f ms, p99 %.1f ms" % (b["median_ms"], b["p99_ms"]), note))
    for b in bench("sim_bench"):
        parts = b["name"].split("/")
        what = {"BM_StepSimulation": "StepSimulation per race frame", "BM_KitSubStep": "one physics sub-step (kit alone)"}
        label = what.get(parts[0], parts[0][3:]) + (", track %s" % parts[1] if len(parts) > 1 and parts[1].isdigit() else "")
        rows.append((label, "%.3f ms" % ms(b), "CPU %.3f ms" % (b["cpu_time"] * ms(b) / b["real_time"])))
    for b in bench("audio_bench"):
        rows.append(("music refill (256 KiB decoded and queued)", "%.2f ms" % ms(b), "menu music, Vorbis"))

    for name, what in (("step_ir", "StepSimulation per race frame, track 1, instructions"),
                       ("refill_ir", "music refill, instructions")):
        path = os.path.join(out, name + ".ir")
        if os.path.exists(path) and open(path).read().split():
            calls, cost = map(int, open(path).read().split())
            if calls:
                rows.append((what, "%.0f k" % (cost / calls / 1000), "callgrind, mean of %d calls" % calls))

    t = open(os.path.join(out, "race_runner_time.txt")).read() if os.path.exists(os.path.join(out, "race_runner_time.txt")) else ""
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", t)
    rows.append(("peak memory, whole race (race runner, track 1)", "%.1f MiB" % (int(m.group(1)) / 1024) if m else "n/a",
                 "four trucks, physics, sound; no drawing"))

    w = max(len(r[0]) for r in rows)
    v = max(len(r[1]) for r in rows)
    print()
    print("The benchmarks (wall-clock under this script's Xvfb, all processors unless the row says two):")
    print()
    print("| %-*s | %-*s | %s |" % (w, "figure", v, "value", "note"))
    print("|%s|%s|---|" % ("-" * (w + 2), "-" * (v + 2)))
    for r in rows:
        print("| %-*s | %-*s | %s |" % (w, r[0], v, r[1], r[2]))


def main(out, frames_only, started, load_before, load_after, cpus_many, cpus_two, seconds):
    print()
    print("%s; machine: %d processors; load average %s before, %s after" % (started, os.cpu_count(), load_before,
                                                                          load_after))
    frame_table(out, cpus_many, cpus_two, seconds)
    clock_table(out, cpus_two)
    picture_table(out)
    if frames_only != "1":
        figure_table(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:9]))

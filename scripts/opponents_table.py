#!/usr/bin/env python3
"""How the opponents race, over every track and several seeds, as a Markdown table.

Each race is one run of the race runner (four laps, truck 0 driven by the opponents'
own rules through its keys: the line-following driver). Per track the table gives the
mean spread of the three opponents' four-lap times (slowest - fastest), the passes
among the opponents per race, the opponents' stuck seconds and recoveries per race
(the three together), the farthest any opponent got across from the racing line,
the same for the line-following driver, and its places as the
race gave them, seed by seed. The last row sums up all races.

    scripts/opponents_table.py [BUILD_DIR] [--seeds N] [--jobs J] [--cores LIST]
                               [--tracks A-B] [--difficulty D] [-- RUNNER_ARGS...]

BUILD_DIR defaults to build/ci; --difficulty (easy, normal or hard, default normal)
is the opponents'. Arguments after "--" go to every race_runner call
(for example --player-cornering 1.3 --player-lane 3 for the bolder driver of the
end-to-end tests). --cores runs every race under taskset on those cores.
"""
import argparse
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

HEADER = re.compile(r"^track (\d+): length (\d+), (finished|NOT finished), place (\d+)")
TRUCK = re.compile(r"^  truck (\d) \(vehicle +\d+\): .*four laps +([\d.]+) s \(place (\d)\).*"
                   r"stuck +([\d.]+) s .*recoveries (\d+)(?:, widest off the line +([\d.]+))?")
OPPONENTS = re.compile(r"^  opponents: four-lap times spread over (-?[\d.]+) s, (\d+) passes")

# The spread the opponents should reach on most tracks, seconds over four laps.
WIDE_SPREAD = 3.0


def run_race(build, track, seed, cores, extra):
    args = [os.path.join(build, "race_runner"), "--track", str(track), "--seed", str(seed)] + extra
    if cores:
        args = ["taskset", "-c", cores] + args
    out = subprocess.run(args, cwd=build, capture_output=True, text=True)
    race = {"track": track, "seed": seed, "trucks": {}, "code": out.returncode}
    for line in out.stdout.splitlines():
        m = HEADER.match(line)
        if m:
            race["length"] = int(m.group(2))
            race["finished"] = m.group(3) == "finished"
            race["place"] = int(m.group(4))
            continue
        m = TRUCK.match(line)
        if m:
            race["trucks"][int(m.group(1))] = {"time": float(m.group(2)), "place": int(m.group(3)),
                                               "stuck": float(m.group(4)), "recoveries": int(m.group(5)),
                                               "widest": float(m.group(6) or "nan")}
            continue
        m = OPPONENTS.match(line)
        if m:
            race["spread"] = float(m.group(1))
            race["passes"] = int(m.group(2))
    if "spread" not in race or len(race["trucks"]) != 4:
        sys.exit("opponents_table: track %d seed %d gave no report:\n%s%s" % (track, seed, out.stdout, out.stderr))
    return race


def mean(values):
    return sum(values) / len(values) if values else float("nan")


def summary(races):
    """The table's cells for a group of races."""
    spreads = [r["spread"] for r in races if r["spread"] >= 0]
    opp_stuck = [sum(r["trucks"][i]["stuck"] for i in (1, 2, 3)) for r in races]
    opp_rec = [sum(r["trucks"][i]["recoveries"] for i in (1, 2, 3)) for r in races]
    return {
        "spread": mean(spreads),
        "untimed": len(races) - len(spreads),  # races in which an opponent missed its four laps
        "passes": mean([r["passes"] for r in races]),
        "stuck": mean(opp_stuck),
        "recoveries": mean(opp_rec),
        "widest": max(r["trucks"][i]["widest"] for r in races for i in (1, 2, 3)),
        "own_stuck": mean([r["trucks"][0]["stuck"] for r in races]),
        "own_recoveries": mean([r["trucks"][0]["recoveries"] for r in races]),
        "places": [r["place"] if r["finished"] else None for r in races],
    }


def places_text(places):
    return " ".join(str(p) if p else "-" for p in places)


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "ci"))
    parser.add_argument("--seeds", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--cores", default="", help="taskset core list for every race, e.g. 2-14")
    parser.add_argument("--tracks", default="1-20")
    parser.add_argument("--difficulty", default="normal", choices=["easy", "normal", "hard"])
    argv = sys.argv[1:]
    extra = argv[argv.index("--") + 1:] if "--" in argv else []
    args = parser.parse_args(argv[:argv.index("--")] if "--" in argv else argv)
    first, _, last = args.tracks.partition("-")
    tracks = range(int(first), int(last or first) + 1)
    extra = ["--difficulty", args.difficulty] + extra
    seeds = range(1, args.seeds + 1)
    build = os.path.abspath(args.build)
    if not os.access(os.path.join(build, "race_runner"), os.X_OK):
        sys.exit("opponents_table: no race_runner in %s (build it first)" % build)

    jobs = [(t, s) for t in tracks for s in seeds]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        races = list(pool.map(lambda job: run_race(build, job[0], job[1], args.cores, extra), jobs))

    print("| track | length | opponents' spread (s) | passes / race | opponents stuck (s / race) "
          "| opponents' recoveries / race | opponents' widest off the line | driver stuck (s / race) "
          "| driver's recoveries / race | driver's places (seeds %d-%d) |" % (seeds[0], seeds[-1]))
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---|")
    wide = 0
    for t in tracks:
        group = [r for r in races if r["track"] == t]
        c = summary(group)
        wide += 1 if c["spread"] >= WIDE_SPREAD else 0
        spread = "%.2f" % c["spread"] + (" (%d untimed)" % c["untimed"] if c["untimed"] else "")
        print("| %d | %d | %s | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %s |"
              % (t, group[0]["length"], spread, c["passes"], c["stuck"], c["recoveries"], c["widest"],
                 c["own_stuck"], c["own_recoveries"], places_text(c["places"])))
    c = summary(races)
    counts = [sum(1 for p in c["places"] if p == k) for k in (1, 2, 3, 4)]
    unfinished = sum(1 for p in c["places"] if p is None)
    spread = "%.2f" % c["spread"] + (" (%d untimed)" % c["untimed"] if c["untimed"] else "")
    print("| all %d races | | %s | %.2f | %.1f | %.2f | %.1f | %.1f | %.2f | 1st %d, 2nd %d, 3rd %d, 4th %d%s |"
          % (len(races), spread, c["passes"], c["stuck"], c["recoveries"], c["widest"], c["own_stuck"],
             c["own_recoveries"],
             counts[0], counts[1], counts[2], counts[3], ", not finished %d" % unfinished if unfinished else ""))
    print()
    print("Tracks whose mean spread reaches %.0f s: %d of %d. Races with no pass among the opponents: %d of %d."
          % (WIDE_SPREAD, wide, len(tracks), sum(1 for r in races if r["passes"] == 0), len(races)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

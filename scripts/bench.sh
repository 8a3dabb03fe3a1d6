#!/usr/bin/env bash
# The game's performance figures in one table, from a clean build: time to the first
# frame, the end of the loading phase, LoadTrack / UnloadTrack per track, race and menu
# frames at 800 x 600 and 1024 x 768 (median, 99th percentile), StepSimulation per
# frame, one music refill, and the peak memory of a whole race.
# Usage: scripts/bench.sh [--reuse]   (--reuse keeps build/bench instead of a clean build)
# Timings are wall-clock on Mesa's software renderer: they depend on the machine and on
# its load, which the table prints with them.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
# The game draws into an X window, so the frames are measured the same way: without
# a display of its own, the script runs itself again under Xvfb.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  DISPLAY_SIZE=1024x768 exec "$root/tests/with_display.sh" bash "$0" "$@"
fi
build="$root/build/bench"
out="$build/bench_results"
if [ "${1:-}" != "--reuse" ]; then rm -rf "$build"; fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTH_BUILD_TESTS=OFF >/dev/null || exit 1
cmake --build "$build" -j8 >"$build/build.log" 2>&1 || { tail -n 30 "$build/build.log"; exit 1; }
mkdir -p "$out"
rm -f "$out"/*
cd "$build"
export ALSOFT_DRIVERS=null
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"

run_bench() {  # name [filter]: Google Benchmark's JSON into $out/name.json
  local exe="$build/bench/$1"
  if [ ! -x "$exe" ]; then echo "(no $1 in this tree)"; return; fi
  echo "== $1"
  "$exe" --benchmark_format=json --benchmark_out="$out/$1.json" --benchmark_out_format=json \
    ${2:+--benchmark_filter="$2"} >/dev/null 2>"$out/$1.err" || echo "   $1 failed: $(tail -n 3 "$out/$1.err")"
}

echo "== time to the first frame (3 starts under Xvfb)"
python3 "$root/scripts/first_frame.py" "$build" 3 | tee "$out/first_frame.txt"
run_bench load_bench
run_bench render_bench
# the smallest machines the game is meant for: the same frames on two cores
if command -v taskset >/dev/null && [ -x "$build/bench/render_bench" ]; then
  echo "== render_bench on 2 cores"
  LP_NUM_THREADS=2 taskset -c 0,1 "$build/bench/render_bench" --benchmark_format=json \
    --benchmark_out="$out/render_bench_2cores.json" --benchmark_out_format=json \
    --benchmark_filter='RaceFrame/1/1/|MenuFrame/1' >/dev/null 2>"$out/render_bench_2cores.err" \
    || echo "   failed: $(tail -n 3 "$out/render_bench_2cores.err")"
fi
# The real game against the floor frame (the mandatory work of every race frame alone)
# in the same run: floor, game, floor, game, every swap timestamped; all cores and two
# cores, 800 x 600 and 1024 x 768. The tools come from the shared measuring tools.
tools_src="$root/../shared/tools"
if [ -f "$tools_src/floor.cpp" ] && [ -f "$tools_src/swaplog.c" ]; then
  mkdir -p "$build/tools"
  g++ -O2 -o "$build/tools/floor" "$tools_src/floor.cpp" $(pkg-config --cflags --libs sdl2) -lGL &&
    gcc -O2 -shared -fPIC -o "$build/tools/swaplog.so" "$tools_src/swaplog.c" -ldl || echo "   the measuring tools did not build"
  for size in 800x600 1024x768; do
    echo "== the game against the floor frame, $size, all cores"
    python3 "$root/scripts/game_frames.py" "$build" "$size" 12 "$build/tools" | tee "$out/game_frames_all_$size.txt"
    echo "== the game against the floor frame, $size, two cores"
    LP_NUM_THREADS=2 taskset -c 0,1 python3 "$root/scripts/game_frames.py" "$build" "$size" 12 "$build/tools" \
      | tee "$out/game_frames_2_$size.txt"
  done
else
  echo "(no shared measuring tools beside the project: the game is not measured against the floor frame)"
fi
run_bench sim_bench
run_bench audio_bench
# Instruction counts do not depend on the machine's load: the simulation step and
# one music refill under callgrind, per call of the function.
cg_per_call() {  # name exe filter function
  local file="$out/$1.callgrind"
  [ -x "$2" ] || return
  echo "== $1 under callgrind"
  valgrind --tool=callgrind --callgrind-out-file="$file" --toggle-collect="$4" "$2" \
    --benchmark_filter="$3" --benchmark_min_time=0.05 >/dev/null 2>&1 || return
  python3 - "$file" "$4" >"$out/$1.ir" <<'PY'
import re, sys
text = open(sys.argv[1]).read().splitlines()
ids = set(re.findall(r"^c?fn=\((\d+)\) " + re.escape(sys.argv[2]) + "$", "\n".join(text), re.M))
calls = cost = 0
for i, line in enumerate(text):
    m = re.match(r"cfn=\((\d+)\)", line)
    if m and m.group(1) in ids and i + 2 < len(text) and text[i + 1].startswith("calls="):
        calls += int(text[i + 1].split()[0][6:])
        cost += int(text[i + 2].split()[1])
print("%d %d" % (calls, cost))
PY
}
cg_per_call step_ir "$build/bench/sim_bench" 'BM_StepSimulation/1$' 'StepSimulation()'
cg_per_call refill_ir "$build/bench/audio_bench" 'BM_MusicRefill' 'MusicStream::Fill(unsigned int, int)'

echo "== peak memory of a whole race (race runner, track 1, no drawing)"
/usr/bin/time -v ./race_runner --track 1 >"$out/race_runner.txt" 2>"$out/race_runner_time.txt"
grep -E "Maximum resident|Elapsed" "$out/race_runner_time.txt"
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$out" "$load_before" "$load_after" <<'PY'
import json, os, re, sys
out, load_before, load_after = sys.argv[1:4]
rows = []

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

for cores, label in (("all", "all cores"), ("2", "2 cores")):
    for size in ("800x600", "1024x768"):
        path = os.path.join(out, "game_frames_%s_%s.txt" % (cores, size))
        if not os.path.exists(path):
            continue
        for line in open(path):
            m = re.match(r"RATIO (\w+) (\S+) median ([\d.]+) p99 ([\d.]+)", line)
            if m:
                found = re.findall(r"level \[?([\d., ]+)\]?;", open(path).read())
                levels = sorted({int(float(x)) for group in found for x in group.split(",") if x.strip()})
                rows.append(("game's %s frame against the floor, %s, %s" % (m.group(1), size, label),
                             "median %s x, p99 %s x" % (m.group(3), m.group(4)),
                             "swap times of the real game under Xvfb, two rounds; safety-net levels %s"
                             % ", ".join(str(l) for l in levels)))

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
print("| %-*s | %-*s | %s |" % (w, "figure", v, "value", "note"))
print("|%s|%s|---|" % ("-" * (w + 2), "-" * (v + 2)))
for r in rows:
    print("| %-*s | %-*s | %s |" % (w, r[0], v, r[1], r[2]))
print()
print("machine: %d cores, load average %s before, %s after" % (os.cpu_count(), load_before, load_after))
PY

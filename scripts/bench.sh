#!/usr/bin/env bash
# The game's performance figures in tables, from a clean build: the real game against
# the floor frame (race, race at the full picture and menu, median and 99th percentile,
# at four sizes on many processors and on two), the race clock per wall-clock second
# over a longer race on two, the safety net's pictures against the full one, and the
# benchmarks' figures: time to the first frame, the end of the loading phase,
# LoadTrack / UnloadTrack per track, the race and menu frames of render_bench,
# StepSimulation per frame, one music refill, the peak memory of a whole race.
# Usage: scripts/bench.sh [--reuse] [--frames]
#   --reuse   keep build/bench instead of a clean build
#   --frames  only the game against the floor frame, the race clock and the pictures
# Environment: TH_BENCH_CPUS (the processors of the many-processor rows, a taskset
# list; default all), TH_BENCH_CPUS_TWO (the two-processor rows; default 0,1),
# TH_BENCH_SECONDS (each measured stretch of menu and race; default 10),
# TH_BENCH_CLOCK_SECONDS (the race of the race clock; default 60), TH_BENCH_SIZES
# (default "800x600 1024x768 1280x720 1920x1080"). The measured
# programs (floor, X server, game) run on those processors with LP_NUM_THREADS set to
# their number; the scripts that drive them run where this script runs.
# Timings are wall-clock on Mesa's software renderer: they depend on the machine and on
# its load, which the tables print with them.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
# The game draws into an X window, so the frames are measured the same way: without
# a display of its own, the script runs itself again under Xvfb.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  DISPLAY_SIZE=1024x768 exec "$root/tests/with_display.sh" bash "$0" "$@"
fi
reuse=0
frames_only=0
for arg in "$@"; do
  case "$arg" in
    --reuse) reuse=1 ;;
    --frames) frames_only=1 ;;
    *)
      echo "usage: scripts/bench.sh [--reuse] [--frames]" >&2
      exit 2
      ;;
  esac
done
cpus_many="${TH_BENCH_CPUS:-}"
cpus_two="${TH_BENCH_CPUS_TWO:-0,1}"
seconds="${TH_BENCH_SECONDS:-10}"
clock_seconds="${TH_BENCH_CLOCK_SECONDS:-60}"
sizes="${TH_BENCH_SIZES:-800x600 1024x768 1280x720 1920x1080}"
cpu_count() { # a taskset list -> its number of processors (the machine's when empty)
  if [ -z "$1" ]; then
    nproc
    return
  fi
  python3 -c 'import sys
print(sum(int(b or a) - int(a) + 1 for a, _, b in (p.partition("-") for p in sys.argv[1].split(","))))' "$1"
}
build="$root/build/bench"
out="$build/bench_results"
if [ "$reuse" = 0 ]; then rm -rf "$build"; fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTH_BUILD_TESTS=OFF >/dev/null || exit 1
cmake --build "$build" -j8 >"$build/build.log" 2>&1 || {
  tail -n 30 "$build/build.log"
  exit 1
}
mkdir -p "$out"
rm -rf "${out:?}"/*
cd "$build" || exit 1
export ALSOFT_DRIVERS=null
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
started="$(date -u '+%Y-%m-%d %H:%M UTC')"

# The real game against the floor frame (the mandatory work of every race frame alone)
# in the same run: floor, menu, race, the race again at the full picture, all of it
# twice, every swap timestamped. The tools come from the shared measuring tools.
tools_src="$root/../shared/tools"
if [ -f "$tools_src/floor.cpp" ] && [ -f "$tools_src/swaplog.c" ]; then
  mkdir -p "$build/tools"
  g++ -O2 -o "$build/tools/floor" "$tools_src/floor.cpp" $(pkg-config --cflags --libs sdl2) -lGL &&
    gcc -O2 -shared -fPIC -o "$build/tools/swaplog.so" "$tools_src/swaplog.c" -ldl || echo "   the measuring tools did not build"
  for cores in many two; do
    cpus="$cpus_many"
    [ "$cores" = two ] && cpus="$cpus_two"
    for size in $sizes; do
      echo "== the game against the floor frame, $size, processors ${cpus:-all}"
      LP_NUM_THREADS="$(cpu_count "$cpus")" python3 "$root/scripts/game_frames.py" "$build" "$size" "$seconds" \
        "$build/tools" "$cpus" | tee "$out/game_frames_${cores}_$size.txt"
    done
  done
  # a longer race on two processors: how far the race clock moves per second
  for size in $sizes; do
    [ "$size" = 1024x768 ] && continue # a window mode between two that are measured
    echo "== the race clock, $size, processors $cpus_two, $clock_seconds s"
    LP_NUM_THREADS="$(cpu_count "$cpus_two")" python3 "$root/scripts/game_frames.py" --clock "$build" "$size" \
      "$clock_seconds" "$build/tools" "$cpus_two" | tee "$out/race_clock_$size.txt"
  done
else
  echo "(no shared measuring tools beside the project: the game is not measured against the floor frame)"
fi

# The safety net's pictures against the full one: the fixed frames of render_bench at
# every level (or scale, where the renderer has one), compared by frame_diff.
if [ -x "$build/bench/render_bench" ] && [ -x "$build/bench/frame_diff" ]; then
  if grep -q TH_FRAMES_SCALE "$build/bench/render_bench"; then
    kind=scale
    variable=TH_FRAMES_SCALE
    steps="100 90 80 75 70 60 50 40"
  else
    kind=level
    variable=TH_FRAMES_LEVEL
    steps="0 1 6 11"  # full, the reflection image halved, the scene at 75 % and at 50 %
  fi
  echo "== the fixed frames at every $kind"
  full=""
  for step in $steps; do
    dir="$out/frames_$kind$step"
    mkdir -p "$dir"
    env "TH_FRAMES_DIR=$dir" "$variable=$step" "$build/bench/render_bench" --benchmark_filter=BM_FixedFrames \
      >/dev/null 2>&1 || echo "   the fixed frames at $kind $step failed"
    [ -z "$full" ] && full="$dir"
    for f in "$full"/*.ppm; do
      "$build/bench/frame_diff" "$f" "$dir/$(basename "$f")" >>"$out/pictures_$kind$step.txt" 2>&1
    done
  done
fi

run_bench() { # name [filter]: Google Benchmark's JSON into $out/name.json
  local exe="$build/bench/$1"
  if [ ! -x "$exe" ]; then
    echo "(no $1 in this tree)"
    return
  fi
  echo "== $1"
  "$exe" --benchmark_format=json --benchmark_out="$out/$1.json" --benchmark_out_format=json \
    ${2:+--benchmark_filter="$2"} >/dev/null 2>"$out/$1.err" || echo "   $1 failed: $(tail -n 3 "$out/$1.err")"
}
# Instruction counts do not depend on the machine's load: the simulation step and
# one music refill under callgrind, per call of the function.
cg_per_call() { # name exe filter function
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

if [ "$frames_only" = 0 ]; then
  echo "== time to the first frame (3 starts under Xvfb)"
  python3 "$root/scripts/first_frame.py" "$build" 3 | tee "$out/first_frame.txt"
  run_bench load_bench
  run_bench render_bench
  # the smallest machines the game is meant for: the same frames on two processors
  if command -v taskset >/dev/null && [ -x "$build/bench/render_bench" ]; then
    echo "== render_bench on processors $cpus_two"
    LP_NUM_THREADS="$(cpu_count "$cpus_two")" taskset -c "$cpus_two" "$build/bench/render_bench" \
      --benchmark_format=json --benchmark_out="$out/render_bench_2cores.json" --benchmark_out_format=json \
      --benchmark_filter='RaceFrame/1/1/|MenuFrame/1' >/dev/null 2>"$out/render_bench_2cores.err" ||
      echo "   failed: $(tail -n 3 "$out/render_bench_2cores.err")"
  fi
  run_bench sim_bench
  run_bench audio_bench
  cg_per_call step_ir "$build/bench/sim_bench" 'BM_StepSimulation/1$' 'StepRaceWorld(float)'
  cg_per_call refill_ir "$build/bench/audio_bench" 'BM_MusicRefill' 'MusicStream::Fill(unsigned int, int)'
  echo "== peak memory of a whole race (race runner, track 1, no drawing)"
  /usr/bin/time -v ./race_runner --track 1 >"$out/race_runner.txt" 2>"$out/race_runner_time.txt"
  grep -E "Maximum resident|Elapsed" "$out/race_runner_time.txt"
fi
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/scripts/bench_tables.py" "$out" "$frames_only" "$started" "$load_before" "$load_after" \
  "$cpus_many" "$cpus_two" "$seconds" | tee "$out/tables.md"

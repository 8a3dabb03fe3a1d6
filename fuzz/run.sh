#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, address + undefined sanitizers), seeds each
# corpus from the generated files of base/, and runs every harness for a while
# (default 60 s). Usage: fuzz/run.sh [seconds]
set -eu
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j8 --target content fuzz_ms3d fuzz_tga fuzz_bmp fuzz_effect \
  fuzz_waypoints fuzz_settings
build="$root/build/fuzz"
seed() {  # name pattern: every matching file of base/, named by its path there, since
  # the tracks and the vehicles all use the same file names
  mkdir -p "$build/corpus/$1"
  (cd "$build/base" && find . -name "$2" -size -2M -print) | while read -r f; do
    name="${f#./}"
    cp "$build/base/$f" "$build/corpus/$1/${name//\//_}"
  done
}
seed ms3d '*.ms3d'
seed tga '*.tga'
seed bmp '*.bmp'
seed effect '*.eff'
seed waypoints '*.ai'
seed settings '*.inf'
# the game writes its settings and career only when it runs: seed one whole file of each
printf '\001\000\000\000\040\000\000\000\030\000\000\000\001\000\000\000\001\000\000\000\000\000\000\000' \
  >"$build/corpus/settings/seed_menu.inf"
head -c 708 /dev/zero >"$build/corpus/settings/seed_career.inf"
status=0
for reader in ms3d tga bmp effect waypoints settings; do
  echo "== $reader: $(ls "$build/corpus/$reader" | wc -l) seeds, ${seconds} s"
  mkdir -p "$build/findings/$reader"
  "$build/fuzz/fuzz_$reader" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$reader/" "$build/corpus/$reader" 2>&1 | tail -n 12 || status=1
done
exit $status

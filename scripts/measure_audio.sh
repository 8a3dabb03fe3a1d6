#!/usr/bin/env bash
# Prints, for every generated sound and piece of music, its length, peak and RMS
# level (from sox), and for the engine loops their two strongest low lines: the
# firing cycle (two crank turns, 15-60 Hz) and the firing rate (60-400 Hz).
#   scripts/measure_audio.sh [BASE_DIR]    (default: build/release/base)
set -euo pipefail
base="${1:-$(dirname "$0")/../build/release/base}"
command -v sox >/dev/null || { echo "measure_audio.sh: sox is not installed" >&2; exit 1; }

db() { awk -v v="$1" 'BEGIN { if (v <= 0) print "-inf"; else printf "%.1f", 20 * log(v) / log(10) }'; }

# strongest spectral line between lo and hi Hz from sox's "stat -freq" table,
# resampled to 4 kHz first so that its 4096-point FFT resolves about 1 Hz
peak_freq() {
  sox "$1" -n remix 1 rate 4000 stat -freq 2>&1 |
    awk -v lo="$2" -v hi="$3" 'NF == 2 && $1 + 0 >= lo && $1 + 0 <= hi && $2 + 0 > best { best = $2 + 0; f = $1 + 0 }
                                END { printf "%.1f", f }'
}

printf "%-12s %7s %3s %8s %8s %8s  %s\n" file rate ch "len s" "peak dB" "RMS dB" "cycle / firing Hz"
for f in "$base"/sound/*.wav "$base"/music/*.maf; do
  [ -e "$f" ] || continue
  in="$f"
  tmp=""
  if [[ "$f" == *.maf ]]; then  # a .maf is Ogg Vorbis under another name
    tmp="$(mktemp --suffix=.wav)"
    sox -t ogg "$f" "$tmp"
    in="$tmp"
  fi
  rate=$(soxi -r "$in")
  ch=$(soxi -c "$in")
  len=$(soxi -D "$in")
  stat=$(sox "$in" -n stat 2>&1)
  peak=$(awk '/Maximum amplitude/ { a = $3 } /Minimum amplitude/ { b = -$3 } END { print (a > b ? a : b) }' <<<"$stat")
  rms=$(awk '/RMS +amplitude/ { print $3 }' <<<"$stat")
  f0="-"
  case "$(basename "$f")" in
    en*.wav) f0="$(peak_freq "$in" 15 60) / $(peak_freq "$in" 60 400)" ;;
  esac
  printf "%-12s %7s %3s %8.3f %8s %8s  %s\n" "$(basename "$f")" "$rate" "$ch" "$len" "$(db "$peak")" "$(db "$rms")" "$f0"
  [ -n "$tmp" ] && rm -f "$tmp"
done

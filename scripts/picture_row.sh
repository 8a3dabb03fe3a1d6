#!/usr/bin/env bash
# Pictures side by side for the docs: the same part of a fixed frame (render_bench's
# TH_FRAMES_DIR) as the full picture draws it and as other runs draw it, enlarged
# twice without filtering, each labelled with bench/frame_diff's measures against the
# first.
# Usage: scripts/picture_row.sh OUT.jpg WxH+X+Y FULL.ppm LABEL=OTHER.ppm...
#   e.g. scripts/picture_row.sh docs/scale.jpg 360x240+220+170 full/road.ppm \
#          "level 4=level4/road.ppm" "scale 60 %=scale60/road.ppm"
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
diff="${FRAME_DIFF:-$root/build/bench/bench/frame_diff}"
font="$(fc-match -f '%{file}' 'DejaVu Sans:bold')"
out="$1" crop="$2" full="$3"
shift 3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tile() { # picture label -> the next tile
  local n
  n="$(ls "$work" | wc -l)"
  convert "$1" -crop "$crop" +repage -filter point -resize 200% -gravity north -background black -fill white \
    -font "$font" -pointsize 20 -splice 0x30 -annotate +0+4 "${2//%/%%}" "$work/$(printf %02d "$n").png"
}
tile "$full" "full picture"
for item in "$@"; do
  label="${item%%=*}" picture="${item#*=}"
  # "...: 0.332 % of pixels differ ...; SSIM 0.9856, edge similarity 0.8939 (...)"
  measures="$("$diff" "$full" "$picture" | sed -E 's/.*: ([0-9.]+) % of pixels.*SSIM ([0-9.]+), edge similarity ([0-9.]+).*/\1 % of pixels off, SSIM \2, edges \3/')"
  tile "$picture" "$label: $measures"
done
convert "$work"/*.png +append -quality 88 "$out"
echo "$out"

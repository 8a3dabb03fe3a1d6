#!/bin/sh
# Makes one PNG of every drawn texture of the game, labelled with its file name,
# over a grey checkerboard so transparency shows. Needs ImageMagick (montage).
#   scripts/contact_sheet.sh [BASE_DIR] [OUT.png]
# BASE_DIR defaults to build/release/base, OUT to docs/contact_sheet.png.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
base=${1:-$root/build/release/base}
out=${2:-$root/docs/contact_sheet.png}
tex=$base/textures
[ -d "$tex" ] || { echo "no $tex (build the content first)" >&2; exit 1; }

drawn="tex01.tga tex06.tga tex09.tga tex11.tga tex13.tga tex12.tga tex14.tga tex15.tga tex16.tga
tex00.tga tex04.tga tex07.tga tex10.tga
tex42.bmp tex41.bmp tex06.bmp tex07.bmp tex08.bmp tex09.bmp tex30.bmp tex29.bmp
tex46.bmp tex45.bmp tex44.bmp tex43.bmp
tex01.bmp tex02.bmp tex03.bmp tex04.bmp tex05.bmp tex36.bmp"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
i=0
for f in $drawn; do
  [ -f "$tex/$f" ] || { echo "missing $tex/$f" >&2; exit 1; }
  i=$((i + 1))
  n=$(printf '%02d' "$i")
  # flatten over a checkerboard the size of the image, then shrink to fit
  # ImageMagick 6 shows a TGA's first row at the top whatever its origin bit says;
  # the game puts it at the bottom, so turn TGAs over to show them as drawn
  flip=
  case $f in *.tga) flip=-flip ;; esac
  size=$(identify -format '%wx%h' "$tex/$f")
  convert -size "$size" pattern:checkerboard -fill '#00000060' -draw "rectangle 0,0 ${size%x*},${size#*x}" \
    "$tex/$f" $flip -compose over -composite -resize '180x180>' "$tmp/$n.png"
  echo "$f $size" > "$tmp/$n.txt"
done
set --
for p in "$tmp"/*.png; do
  set -- "$@" -label "$(cat "${p%.png}.txt")" "$p"
done
mkdir -p "$(dirname "$out")"
montage "$@" -tile 6x -geometry '180x180+6+6' -background '#202020' -fill '#dddddd' \
  -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 13 -depth 8 -define png:compression-level=9 "PNG24:$out"
echo "$out"

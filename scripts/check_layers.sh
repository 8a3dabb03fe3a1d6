#!/usr/bin/env bash
# The layers, checked on the includes. Exits 1 when any file is named; run by .ci/run
# before the build.
#
# 1. Each folder of src/ is one layer and includes only its own headers and those of
#    the layers below it (the same table as CMakeLists.txt and docs/architecture.md):
#
#      math       nothing
#      platform   math
#      physics    math
#      assets     platform, math
#      saves      platform, math
#      audio      platform, math
#      sim        physics, math
#      race       sim, assets, saves, physics, math
#      render     assets, saves (the display settings it draws at), platform, math
#      game       everything below
#      main.cpp   everything below (the program on the game)
#
# 2. Every library the game sits on has one home, and a file outside it that includes
#    the library's headers is named:
#
#   SDL                  the window layer: src/platform/platform_sdl.cpp, and
#                        src/platform/platform_x11.cpp beside it for Xlib
#   Xlib                 src/platform/platform_x11.cpp (its macros clash with our names)
#   Bullet               the physics layer: src/physics/kit*
#   OpenAL, ALUT, Vorbis src/audio
#   GL, GLU, glext       src/render/gl.h; everyone else includes "render/gl.h"
#   render_local.h       src/render (the renderer's own insides)
#   the operating system (unistd.h, fcntl.h, sys/*, dirent.h, pwd.h, signals)
#                        the platform layer: src/platform/platform_*.cpp and
#                        src/platform/paths.cpp; the rest of the game asks platform.h
#
# Outside src/, each folder is a program or a suite of its own:
#   tests/, bench/  look at what the game left in the libraries' state (a source's
#                   gain, a virtual pad, a decoded stream) and make files and
#                   folders of their own, so they may include SDL, OpenAL, ALUT,
#                   Vorbis and the operating system's headers. GL still goes
#                   through "render/gl.h"; render_local.h only in tests/render (the
#                   renderer's tests reach its insides); Bullet only in the physics
#                   and simulation tests.
#   fuzz/           harnesses of the readers: the operating system's headers only
#                   (temporary files), none of the libraries.
#   content/        the content generator, a program apart from the game: Vorbis
#                   in content/audio (it encodes the music), the operating
#                   system's headers anywhere; none of the game's libraries else.
#   tools/          run the game itself: the rules of src/ hold.
#
# Usage: scripts/check_layers.sh [--allow-pending folder,folder...] [root]
#   --allow-pending  folders still being cut loose from the layers above them: their
#                    includes up the table are listed as pending but do not fail the
#                    check (the other rules still hold for them).
#   root             the source tree, default the one this script lives in.
set -uo pipefail
pending=""
while [ $# -gt 0 ]; do
  case "$1" in
    --allow-pending) pending="${2:-}"; shift 2 ;;
    --allow-pending=*) pending="${1#*=}"; shift ;;
    *) break ;;
  esac
done
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2

failed=0

# ---- 1. the layers' own includes ----------------------------------------------------
declare -A below=(
  [math]=""
  [platform]="math"
  [physics]="math"
  [assets]="platform math"
  [saves]="platform math"
  [audio]="platform math"
  [sim]="physics math"
  [race]="sim assets saves physics math"
  [render]="assets saves platform math"
  [game]="render race sim audio saves assets physics platform math"
)
below[main.cpp]="main.h game ${below[game]}"
is_pending() { [[ ",$pending," == *",$1,"* ]]; }

pending_count=0
declare -A pending_up=()
layer_includes() {
  local layer="$1" files="$2" allowed="$layer ${below[$1]}" file line included folder
  while IFS=: read -r file line included; do
    [ -z "$file" ] && continue
    included="${included#*\"}"
    included="${included%%\"*}"
    folder="${included%%/*}"
    [ "$folder" = "$included" ] && folder="$included"  # a header at the top of src/
    if [[ " $allowed " == *" $folder "* ]]; then continue; fi
    if is_pending "$layer"; then
      echo "pending: $file:$line: $layer includes $included, which is not below it"
      pending_count=$((pending_count + 1))
      pending_up[$layer]=1
    else
      echo "$file:$line: $layer includes $included, which is not below it"
      failed=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $files /dev/null 2>/dev/null | sort -t: -k1,1 -k2,2n)
}
for dir in src/*/; do
  layer="$(basename "$dir")"
  if [ -z "${below[$layer]+set}" ]; then
    echo "$dir: a folder that is no layer of the table (see the top of $0)"
    failed=1
    continue
  fi
  layer_includes "$layer" "$(find "$dir" -name '*.cpp' -o -name '*.h' | sort | tr '\n' ' ')"
done
layer_includes "main.cpp" "src/main.cpp src/main.h"

# ---- 2. each outside library in its home --------------------------------------------
# rule name, include pattern (extended regex on the included name), homes (extended
# regex on the file's path; the file is allowed when its path matches)
check() {
  local name="$1" pattern="$2" homes="$3" file line
  while IFS=: read -r file line _; do
    [ -z "$file" ] && continue
    if ! [[ "$file" =~ ^($homes)$ ]]; then
      echo "$file:$line: includes $name outside its home"
      failed=1
    fi
  done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.cc' \
             "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)[>\"]" \
             src tests bench fuzz content tools 2>/dev/null | sort -t: -k1,1 -k2,2n)
}

check "SDL" 'SDL2?/[^>"]*|SDL[^/>"]*\.h' \
  'src/platform/platform_(sdl|x11)\.cpp|tests/.*|bench/.*'
check "Xlib" 'X11/[^>"]*' \
  'src/platform/platform_x11\.cpp'
check "Bullet" 'bt[A-Z][^>"]*\.h|(BulletCollision|BulletDynamics|LinearMath|BulletSoftBody)/[^>"]*' \
  'src/physics/kit[^/]*|tests/(physics|sim)/.*'
check "OpenAL or Vorbis" '(AL|vorbis|ogg)/[^>"]*' \
  'src/audio/.*|tests/.*|bench/.*|content/audio/.*'
check "GL other than through render/gl.h" '(GL|KHR)/[^>"]*' \
  'src/render/gl\.h'
check "render_local.h" '([^>"]*/)?render_local\.h' \
  'src/render/.*|tests/render/.*'
check "the operating system" 'unistd\.h|fcntl\.h|sys/[^>"]*|dirent\.h|pwd\.h|signal\.h|csignal|poll\.h|spawn\.h' \
  'src/platform/platform_[^/]*|src/platform/paths\.cpp|tests/.*|bench/.*|fuzz/.*|content/.*'

for layer in ${pending//,/ }; do
  # a folder cut loose goes off the list
  [ -z "${pending_up[$layer]+set}" ] && echo "check_layers: $layer includes nothing above it any more: take it off --allow-pending"
done
if [ "$pending_count" -ne 0 ]; then
  echo "check_layers: $pending_count includes up the layers still pending in: $pending"
fi
if [ "$failed" -ne 0 ]; then
  echo "check_layers: includes outside their layer (see the table at the top of $0)" >&2
  exit 1
fi
echo "check_layers: every include is in its layer"

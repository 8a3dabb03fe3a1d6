#!/usr/bin/env bash
# The layers, checked on the includes: every library the game sits on has one home,
# and a file outside it that includes the library's headers is named here. Exits 1
# when any file is; run by .ci/run before the build.
#
#   SDL                  the window layer: src/app/platform_sdl.cpp, and
#                        src/app/platform_x11.cpp beside it for Xlib
#   Xlib                 src/app/platform_x11.cpp (its macros clash with our names)
#   Bullet               the physics layer: src/sim/kit*
#   OpenAL, ALUT, Vorbis src/audio
#   GL, GLU, glext       src/render/gl.h; everyone else includes "render/gl.h"
#   render_local.h       src/render (the renderer's own insides)
#   the operating system (unistd.h, fcntl.h, sys/*, dirent.h, pwd.h, signals)
#                        the platform layer: src/app/platform_*.cpp and
#                        src/app/paths.cpp; the rest of the game asks platform.h
#
# Outside src/, each folder is a program or a suite of its own:
#   tests/, bench/  look at what the game left in the libraries' state (a source's
#                   gain, a virtual pad, a decoded stream) and make files and
#                   folders of their own, so they may include SDL, OpenAL, ALUT,
#                   Vorbis and the operating system's headers. GL still goes
#                   through "render/gl.h"; render_local.h only in tests/render (the
#                   renderer's tests reach its insides); Bullet only in tests/sim.
#   fuzz/           harnesses of the readers: the operating system's headers only
#                   (temporary files), none of the libraries.
#   content/        the content generator, a program apart from the game: Vorbis
#                   in content/audio (it encodes the music), the operating
#                   system's headers anywhere; none of the game's libraries else.
#   tools/          run the game itself: the rules of src/ hold.
#
# Usage: scripts/check_layers.sh [root]   (root: the source tree, default the one
# this script lives in)
set -uo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2

failed=0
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
  'src/app/platform_(sdl|x11)\.cpp|tests/.*|bench/.*'
check "Xlib" 'X11/[^>"]*' \
  'src/app/platform_x11\.cpp'
check "Bullet" 'bt[A-Z][^>"]*\.h|(BulletCollision|BulletDynamics|LinearMath|BulletSoftBody)/[^>"]*' \
  'src/sim/kit[^/]*|tests/sim/.*'
check "OpenAL or Vorbis" '(AL|vorbis|ogg)/[^>"]*' \
  'src/audio/.*|tests/.*|bench/.*|content/audio/.*'
check "GL other than through render/gl.h" '(GL|KHR)/[^>"]*' \
  'src/render/gl\.h'
check "render_local.h" '([^>"]*/)?render_local\.h' \
  'src/render/.*|tests/render/.*'
check "the operating system" 'unistd\.h|fcntl\.h|sys/[^>"]*|dirent\.h|pwd\.h|signal\.h|csignal|poll\.h|spawn\.h' \
  'src/app/platform_[^/]*|src/app/paths\.cpp|tests/.*|bench/.*|fuzz/.*|content/.*'

# The bottom layers, libraries of their own (CMakeLists.txt), include nothing of the
# game above them: math only math, the physics kit math and kit.h, the window layer
# its own two headers.
below() {
  local name="$1" files="$2" allowed="$3" file line included
  while IFS=: read -r file line included; do
    [ -z "$file" ] && continue
    included="${included#*\"}"
    included="${included%%\"*}"
    if ! [[ "$included" =~ ^($allowed)$ ]]; then
      echo "$file:$line: $name includes $included, above it"
      failed=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $files /dev/null 2>/dev/null | sort -t: -k1,1 -k2,2n)
}
below "math" "src/math/*" 'math/[^/]*'
below "the physics kit" "src/sim/kit*" 'sim/kit\.h|math/[^/]*'
below "the window layer" "src/app/platform* src/app/paths.*" 'app/platform\.h|app/paths\.h'

if [ "$failed" -ne 0 ]; then
  echo "check_layers: includes outside their layer (see the table at the top of $0)" >&2
  exit 1
fi
echo "check_layers: every include is in its layer"

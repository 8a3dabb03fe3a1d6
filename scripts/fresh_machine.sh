#!/usr/bin/env bash
# Tries the README's set-up and test commands on a fresh machine: a minimal Debian
# system (debootstrap --variant=minbase) of the release named, from the Debian archive
# this machine's apt already uses, with a clean clone of this repository's current
# commit in root's home. Runs as root, as a new player's first session would:
#   ./scripts/fresh_machine.sh bookworm|trixie
# The system is downloaded once into FRESH_DIR (default /var/tmp/thunderhaul-fresh)
# and kept there untouched; each run works on a copy of it, so every run starts from
# the same fresh system, and the packages apt downloaded are kept for the next run.
# The tests run in namespaces of their own (network, processes, mounts), so their
# Xvfb does not meet this machine's X servers. Not part of CI: it downloads a system.
set -euo pipefail
# all in one function: bash has read the whole script before it runs, so the file
# may change under a run that takes an hour
main() {
  release="${1:-}"
  case "$release" in
    bookworm | trixie) ;;
    *)
      echo "usage: $0 bookworm|trixie" >&2
      exit 2
      ;;
  esac
  if [ "$(id -u)" -ne 0 ]; then
    echo "fresh_machine: debootstrap and chroot need root" >&2
    exit 1
  fi
  repo="$(cd "$(dirname "$0")/.." && pwd)"
  dir="${FRESH_DIR:-/var/tmp/thunderhaul-fresh}"
  base="$dir/$release-base"
  root="$dir/$release"
  cache="$dir/$release-apt-archives"
  start=$(date +%s)
  stamp() { echo "fresh_machine: [$(($(date +%s) - start)) s] $*"; }

  # the archive (and its security archive) that this machine's apt reads
  mirror=$(apt-cache policy | awk '$3 ~ /^[a-z]+\/main$/ && $2 ~ /\/debian$/ {print $2; exit}')
  security=$(apt-cache policy | awk '$3 ~ /-security\/main$/ && $2 ~ /\/debian-security$/ {print $2; exit}')
  mirror="${mirror:-http://deb.debian.org/debian}"
  stamp "$release from $mirror${security:+ and $security}"

  command -v debootstrap >/dev/null || {
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap
  }

  mounts=()
  cleanup() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
      umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null || true
    done
    mounts=()
  }
  trap cleanup EXIT INT TERM
  bind() {  # bind SOURCE TARGET: a mount the trap takes down again
    mkdir -p "$2"
    mount --bind "$1" "$2"
    mounts+=("$2")
  }

  if [ ! -e "$base/.fresh_complete" ]; then
    stamp "building the minimal $release system in $base"
    rm -rf "$base"
    mkdir -p "$base"
    debootstrap --variant=minbase "$release" "$base" "$mirror"
    {
      echo "deb $mirror $release main"
      echo "deb $mirror $release-updates main"
      [ -n "$security" ] && echo "deb $security $release-security main"
    } >"$base/etc/apt/sources.list"
    touch "$base/.fresh_complete"
  else
    stamp "reusing the minimal $release system in $base"
  fi

  stamp "a fresh copy of it in $root"
  # a run that was killed may have left its mounts: never remove through them
  while read -r _ target _; do
    case "$target" in "$root"/*) umount -l "$target" 2>/dev/null || true ;; esac
  done < <(sort -k2 -r /proc/self/mounts)
  if grep -q " $root/" /proc/self/mounts; then
    echo "fresh_machine: something is still mounted under $root" >&2
    exit 1
  fi
  rm -rf --one-file-system "$root"
  cp -a "$base" "$root"
  rm -f "$root/.fresh_complete"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mkdir -p "$cache"

  stamp "a clean clone of $(git -C "$repo" rev-parse --short HEAD) in /root/thunderhaul"
  git clone -q --no-local "$repo" "$root/root/thunderhaul"
  git -C "$root/root/thunderhaul" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"

  bind /dev "$root/dev"
  bind /dev/pts "$root/dev/pts"
  bind /proc "$root/proc"
  bind /sys "$root/sys"
  bind "$cache" "$root/var/cache/apt/archives"

  in_system() {  # a login-like environment: no variables of this machine's session
    chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
  }

  # a command in the system, in namespaces of its own: its Xvfb's sockets and its
  # processes are its own; /proc is the new process namespace's
  isolated() {
    unshare --net --pid --mount --fork --kill-child bash -c '
      ip link set lo up 2>/dev/null
      mount -t proc proc "$1/proc"
      shift
      exec "$@"' _ "$root" \
      chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$1"
  }

  # the README's set-up: it installs the packages (with the network) and builds
  stamp "set-up: ./scripts/setup.sh"
  setup_start=$(date +%s)
  setup_status=0
  in_system bash -c 'cd /root/thunderhaul && ./scripts/setup.sh' || setup_status=$?
  setup_time=$(($(date +%s) - setup_start))
  stamp "set-up finished with $setup_status after $setup_time s"
  if [ "$setup_status" -ne 0 ]; then
    echo "fresh_machine: set-up FAILED ($setup_status) after $setup_time s"
    exit "$setup_status"
  fi

  # the README's test command
  stamp "tests: ./scripts/test.sh"
  test_start=$(date +%s)
  set +e
  isolated 'cd /root/thunderhaul && ./scripts/test.sh'
  test_status=$?
  set -e
  test_time=$(($(date +%s) - test_start))
  stamp "tests finished with $test_status after $test_time s"

  # and CI's last step: every file taken from the system is a set-up package's
  stamp "packages: scripts/check_packages.py build/ci"
  check_status=0
  isolated 'cd /root/thunderhaul && python3 scripts/check_packages.py build/ci' || check_status=$?

  os=$(. "$root/etc/os-release" && echo "$PRETTY_NAME")
  echo "fresh_machine: $os: set-up $setup_time s, tests $test_time s, total $(($(date +%s) - start)) s:" \
    "tests $([ "$test_status" -eq 0 ] && echo green || echo "FAILED ($test_status)")," \
    "package check $([ "$check_status" -eq 0 ] && echo green || echo "FAILED ($check_status)")"
  [ "$test_status" -eq 0 ] && [ "$check_status" -eq 0 ]
}
main "$@"

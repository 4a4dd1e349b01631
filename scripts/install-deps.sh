#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Pigmento needs, asking apt only for what is missing, so that a
# second run is quick. Without options: what building and running the program needs.
#   --display  also a virtual X display and what takes a screenshot of it (run.sh without a display)
#   --test     also everything the tests and the package build use (test.sh, build-package.sh)
#   --bench    also what the benchmarks alone use
# apt's own output goes to a log (build/install-deps.log), shown where something fails.
# Usage: install-deps.sh [--display] [--test] [--bench]
set -euo pipefail
cd "$(dirname "$0")/.."

# Building and running: the compiler and CMake, Qt 6 with its X11 platform plugin and German
# dialog texts, libjpeg, libpng, FreeType and fontconfig, the window face and the metafiles' faces.
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev libxcb1-dev
  libjpeg62-turbo-dev libpng-dev libfreetype-dev libfontconfig-dev
  fonts-wine fonts-liberation2
)
display=(xvfb x11-utils xdotool imagemagick)

# The tests: clang for the fuzz targets, GoogleTest and Google Benchmark, window managers and a
# Wayland compositor for the end-to-end tests, the clipboard, libjpeg's own decoder to compare
# with, dbus-x11 (with it, a program that finds no session bus can autolaunch one, which the
# program must not do), Wine and the MinGW cross compiler, which build and run the GDI oracle
# (tests/oracle), and the tools that build and check the Debian package.
testing=(
  clang libclang-rt-dev
  googletest libgtest-dev libbenchmark-dev libx11-dev
  xauth xclip libjpeg-turbo-progs time
  openbox xfwm4 icewm fluxbox weston qt6-wayland dbus-x11
  wine64 gcc-mingw-w64-x86-64
  debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream groff-base man-db bash-completion
)
# The benchmarks: the independent metafile renderers that bench/metafile-corpus.sh compares with
# and the programs that made its corpus; tinycss2 for bench/css-literals.py.
bench=(libwmf-bin emf2svg librsvg2-bin gnuplot-nox libreoffice-draw-nogui inkscape adwaita-icon-theme libwacom-common
  pstoedit ghostscript python3-tinycss2)

for option in "$@"; do
  case "$option" in
    --display) packages+=("${display[@]}") ;;
    --test) packages+=("${display[@]}" "${testing[@]}") ;;
    --bench) packages+=("${display[@]}" "${testing[@]}" "${bench[@]}") ;;
    *) echo "install-deps: unknown option '$option' (--display, --test or --bench)" >&2; exit 2 ;;
  esac
done

# A package counts as present once it is unpacked and configured; one whose triggers are still
# pending is installed too.
installed() {
  case "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" in
    "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited") return 0 ;;
    *) return 1 ;;
  esac
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
mkdir -p build
log="$PWD/build/install-deps.log"
: > "$log"

# Whether another apt or dpkg (unattended upgrades on a fresh desktop, a software centre) holds
# the package database now: dpkg's locks are fcntl locks, which /proc/locks lists by inode.
# Prints the holder's process number.
dpkg_busy() {
  local f inode holder
  for f in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock; do
    [ -e "$f" ] || continue
    inode=$(stat -c %i "$f")
    holder=$(awk -v inode="$inode" '{ n = split($6, dev, ":"); if (dev[n] == inode) { print $5; exit } }' /proc/locks)
    if [ -n "$holder" ]; then
      echo "$holder"
      return 0
    fi
  done
  return 1
}

# Waits while another package manager works, for at most PIGMENTO_APT_WAIT seconds.
wait_limit=${PIGMENTO_APT_WAIT:-900}
started=$SECONDS
wait_for_dpkg() {
  local holder said=""
  while holder=$(dpkg_busy); do
    if [ $((SECONDS - started)) -ge "$wait_limit" ]; then
      echo "install-deps: another package manager has been busy for ${wait_limit} s; let it finish (or set PIGMENTO_APT_WAIT) and run this again" >&2
      exit 1
    fi
    if [ -z "$said" ] || [ $((SECONDS - said)) -ge 30 ]; then
      echo "install-deps: waiting for another package manager ($(cat "/proc/$holder/comm" 2>/dev/null || echo "process $holder")) to finish ($((SECONDS - started)) s so far)" >&2
      said=$SECONDS
    fi
    sleep 2
  done
}

# Runs an apt or dpkg command into the log once the package database is free; a lock taken by
# another program between the look and the start is waited for again, never shown raw.
apt_run() {
  local status
  while :; do
    wait_for_dpkg
    status=0
    echo "+ $*" >> "$log"
    $SUDO env DEBIAN_FRONTEND=noninteractive "$@" >> "$log" 2>&1 || status=$?
    [ "$status" -eq 0 ] && return 0
    if tail -n 5 "$log" | grep -qE "Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock directory|is locked by another process"; then
      continue
    fi
    echo "install-deps: '$*' failed (status $status); the end of its log, $log:" >&2
    tail -n 15 "$log" >&2
    exit 1
  done
}

# A package that an interrupted run left half-configured is configured first; a package that
# another dpkg is configuring right now looks the same, so that one is waited for first.
wait_for_dpkg
broken=()
for p in "${packages[@]}"; do
  case "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" in
    *half-configured | *unpacked | *half-installed) broken+=("$p") ;;
  esac
done
if [ ${#broken[@]} -gt 0 ]; then
  echo "install-deps: configuring what an interrupted run left unfinished: ${broken[*]}" >&2
  apt_run dpkg --configure --pending
  missing=()
  for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && exit 0
fi

echo "install-deps: installing ${missing[*]}, with what they need; apt's log: $log" >&2
lock=(-o DPkg::Lock::Timeout=5)
apt_run apt-get "${lock[@]}" update -q
# What apt will bring, counted and sized from its plan before it starts.
plan=($(apt-get -s install -y --no-install-recommends "${missing[@]}" 2> /dev/null | awk '/^Inst / { print $2 }' || true))
if [ ${#plan[@]} -gt 0 ]; then
  kib=$(apt-cache show --no-all-versions "${plan[@]}" 2> /dev/null | awk '/^Installed-Size:/ { s += $2 } END { print s + 0 }')
  echo "install-deps: ${#plan[@]} packages, about $(( (kib + 1023) / 1024 )) MB once installed; this takes a few minutes" >&2
fi
apt_run apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
echo "install-deps: installed" >&2

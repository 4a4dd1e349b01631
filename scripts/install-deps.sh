#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs every Debian package Pigmento needs to build, test and run.
# Idempotent: asks apt only for what is missing, so a second run is quick.
# Usage: install-deps.sh [--bench]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libpng-dev libfreetype-dev
  googletest libgtest-dev libbenchmark-dev
  libxcb1-dev xvfb xauth xdotool xclip x11-utils imagemagick libx11-dev
  fonts-liberation2 fonts-wine qt6-translations-l10n time
  openbox weston qt6-wayland
  dbus-x11
  wine64 gcc-mingw-w64-x86-64
  debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream groff-base man-db bash-completion
)

# wine64 and the MinGW cross compiler are there for the tests too: they build and run the GDI
# oracle (tests/oracle), the system's own metafile player that our drawing is compared with.
# dbus-x11 is there for the tests: with it, a program that finds no session bus can autolaunch
# one (and write below the home folder), which the program must not do.

# With --bench, also what the benchmarks alone use: the independent metafile renderers that
# bench/metafile-corpus.sh compares with, and the programs that made its corpus.
if [ "${1:-}" = "--bench" ]; then
  packages+=(libwmf-bin emf2svg librsvg2-bin gnuplot-nox libreoffice-draw-nogui inkscape adwaita-icon-theme libwacom-common pstoedit ghostscript)
fi

# A package counts as present once it is unpacked and configured; one whose triggers are still
# pending is installed too. One left half-configured by an interrupted run is configured first.
installed() {
  case "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" in
    "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited") return 0 ;;
    *) return 1 ;;
  esac
}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

# Another apt or dpkg (unattended upgrades on a fresh desktop, a software centre) holds the
# package lock: wait for it, for at most PIGMENTO_APT_WAIT seconds, then say so and give up.
wait_limit=${PIGMENTO_APT_WAIT:-900}
apt_run() {
  local started=$SECONDS log status
  log=$(mktemp)
  while :; do
    status=0
    $SUDO "$@" 2>&1 | tee "$log" >&2 || status=${PIPESTATUS[0]}
    if [ "$status" -eq 0 ]; then
      rm -f "$log"
      return 0
    fi
    if ! grep -qE "Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock directory|lock was locked by another process|database is locked by another process" "$log"; then
      rm -f "$log"
      return "$status"
    fi
    if [ $((SECONDS - started)) -ge "$wait_limit" ]; then
      rm -f "$log"
      echo "install-deps: another package manager has held the lock for ${wait_limit} s; let it finish (or set PIGMENTO_APT_WAIT) and run this again" >&2
      return 1
    fi
    echo "install-deps: waiting for another package manager to finish ($((SECONDS - started)) s so far)" >&2
    sleep 5
  done
}

broken=()
for p in "${packages[@]}"; do
  case "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" in
    *half-configured | *unpacked | *half-installed) broken+=("$p") ;;
  esac
done
if [ ${#broken[@]} -gt 0 ]; then
  echo "Configuring what an earlier run left unfinished: ${broken[*]}" >&2
  apt_run env DEBIAN_FRONTEND=noninteractive dpkg --configure --pending || true
fi

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
lock_wait=(-o DPkg::Lock::Timeout=30)
apt_run apt-get "${lock_wait[@]}" update -qq
apt_run env DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"

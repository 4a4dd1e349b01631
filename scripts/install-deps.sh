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
  debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream groff-base man-db bash-completion
)

# With --bench, also what the benchmarks alone use: the independent metafile renderers that
# bench/metafile-corpus.sh compares with, and the programs that made its corpus.
if [ "${1:-}" = "--bench" ]; then
  packages+=(libwmf-bin emf2svg librsvg2-bin gnuplot-nox libreoffice-draw-nogui inkscape adwaita-icon-theme libwacom-common)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2

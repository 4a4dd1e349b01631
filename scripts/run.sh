#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the program and starts it. Without a display (neither DISPLAY
# nor WAYLAND_DISPLAY set) it starts it on a virtual X display, saves a screenshot of the main
# window, prints the screenshot's path and closes the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release --target Pigmento spectren pigmento-code pigmento-render
program=build/release/pigmento/Pigmento
echo "Built: $program (the program), build/release/pigmento-code and build/release/pigmento-render" >&2

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

exec scripts/with-xvfb.sh scripts/screenshot.sh "$program"

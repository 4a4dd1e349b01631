#!/usr/bin/env bash
# Start-up time (exec to main window mapped) and resident memory of Pigmento against a minimal
# Qt 6 Widgets window of the same size, side by side under Xvfb.
# Usage: bench/startup.sh [BUILD_DIR] [ROUNDS]   (a release build: cmake --preset release)
set -euo pipefail
build=${1:-build/release}
rounds=${2:-15}
display=":$(( 170 + $$ % 50 ))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
"$build/bench/startup_probe" "$rounds" "$build/pigmento/Pigmento" "$build/bench/minimal_window"

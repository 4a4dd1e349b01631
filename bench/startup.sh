#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up time (exec to main window mapped) and resident memory of Pigmento against a minimal
# Qt 6 Widgets window of the same size, side by side under Xvfb.
# Usage: bench/startup.sh [BUILD_DIR] [ROUNDS]   (a release build with the benchmarks: cmake --preset bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
rounds=${2:-20}
exec scripts/with-xvfb.sh "$build/bench/startup_probe" "$rounds" "$build/pigmento/Pigmento" "$build/bench/minimal_window"

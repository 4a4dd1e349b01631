#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A longer campaign of random journeys than CI runs: in-process on the real forms (under the
# sanitizers of the dev build) for IN_PROCESS seconds, then the built program under Xvfb, without
# a window manager and under each one the end-to-end tests use, for XVFB_SEEDS seeds each. Prints every journey's seed and the figures;
# a failing journey prints its replay line and its shortest failing sequence.
# Usage: bench/journeys.sh [IN_PROCESS_SECONDS] [XVFB_SEEDS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1500}
seeds=${2:-10}
build=${3:-build/dev}
export ASAN_OPTIONS=detect_leaks=0
QT_QPA_PLATFORM=offscreen PIGMENTO_JOURNEY_SECONDS=$seconds PIGMENTO_JOURNEY_STEPS=100 \
  "$build/tests/forms/test_forms" --gtest_filter=Journey.Campaign
list=$(seq -s, 1000 $((999 + seeds)))
log=$(mktemp)
start=$(date +%s)
status=0
PIGMENTO_E2E_JOURNEY_SEEDS=$list PIGMENTO_E2E_JOURNEY_STEPS=30 \
  "$build/tests/e2e/test_e2e" --gtest_filter='Desktop/Journey.*' > "$log" 2>&1 || status=$?
grep -v '^step' "$log" | grep -v QStandardPaths || true
desktops=$(grep -cE '^\[ +(OK|FAILED) +\] .* \([0-9]+ ms\)$' "$log" || true)
echo "under Xvfb: $desktops set-ups, $((desktops * seeds)) journeys, $(grep -c '^step' "$log") actions in $(( $(date +%s) - start )) s"
rm -f "$log"
exit "$status"

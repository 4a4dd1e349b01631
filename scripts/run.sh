#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building and running need, builds the program and starts it. Without a display
# (neither DISPLAY nor WAYLAND_DISPLAY set) it also installs a virtual X display, starts the
# program there, saves a screenshot of the main window, prints the screenshot's path and closes
# the program. The build shows one line of progress; its full log stays in build/run-build.log.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  scripts/install-deps.sh
else
  scripts/install-deps.sh --display
fi

log=build/run-build.log
mkdir -p build
# ninja's [done/all] lines become one line that counts up where standard error is a terminal.
progress() {
  local line shown=""
  while IFS= read -r line; do
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] && [ -t 2 ]; then
      printf '\rBuilding Pigmento: step %s of %s' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" >&2
      shown=1
    fi
  done
  [ -z "$shown" ] || printf '\n' >&2
}
echo "Building Pigmento (the full log: $log)" >&2
set +e
{ cmake --preset release && cmake --build --preset release --target Pigmento spectren pigmento-code pigmento-render; } 2>&1 |
  tee "$log" | progress
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "The build failed; what failed, from $log:" >&2
  if grep -q '^FAILED: ' "$log"; then sed -n '/^FAILED: /,$p' "$log" >&2; else tail -n 40 "$log" >&2; fi
  exit "$status"
fi
program=build/release/pigmento/Pigmento
echo "Built: $program (the program), build/release/pigmento-code and build/release/pigmento-render" >&2

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

exec scripts/with-xvfb.sh scripts/screenshot.sh "$program"

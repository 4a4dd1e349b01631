#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program on the current X display, saves a screenshot of its main window, prints
# the screenshot's path, and closes the program with its "Beenden" button.
# Usage: scripts/screenshot.sh PROGRAM
set -euo pipefail
"$1" &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pigmento$' | head -n 1)
sleep 1
shot="$PWD/build/pigmento-screenshot.png"
import -window "$window" "$shot"
echo "Pigmento started on a virtual display; screenshot of its main window: $shot"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 493)) $((Y + 344)) click 1
for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill "$pid" 2> /dev/null || true
wait "$pid" 2> /dev/null || true

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program on the current X display, saves a screenshot of its main window, prints
# the screenshot's path, and closes the program with its "Beenden" button.
# With a FOLDER it saves two there instead, as the README shows them: main-window.png, the main
# window as it starts, and info-window.png, after a colour is picked and with the info window.
# Usage: scripts/screenshot.sh PROGRAM [FOLDER]
set -euo pipefail
"$1" &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pigmento$' | head -n 1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"

if [ $# -lt 2 ]; then
  shot="$PWD/build/pigmento-screenshot.png"
  import -window "$window" "$shot"
  echo "Pigmento started on a virtual display; screenshot of its main window: $shot"
else
  mkdir -p "$2"
  # The screen's pixels where the main window lies: the info window lies within.
  area="${WIDTH}x${HEIGHT}+${X}+${Y}"
  import -window root -crop "$area" +repage "$2/main-window.png"
  # A drag over the picture picks the colour where it ends.
  xdotool mousemove $((X + 60)) $((Y + 200)) mousedown 1
  for step in 1 2 3 4; do xdotool mousemove $((X + 60 + 15 * step)) $((Y + 200 - 30 * step)); sleep 0.1; done
  xdotool mouseup 1
  xdotool mousemove $((X + 493)) $((Y + 292)) click 1  # "? Info ?"
  timeout 30 xdotool search --sync --onlyvisible --name '^Info$' > /dev/null
  xdotool mousemove $((X + 300)) $((Y + 372))  # the pointer off the windows' contents
  sleep 1
  import -window root -crop "$area" +repage "$2/info-window.png"
  echo "Screenshots of Pigmento: $2/main-window.png $2/info-window.png"
fi

xdotool mousemove $((X + 493)) $((Y + 344)) click 1
for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill "$pid" 2> /dev/null || true
wait "$pid" 2> /dev/null || true

#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Without a display (neither DISPLAY
# nor WAYLAND_DISPLAY set) it starts it on a virtual X display, saves a screenshot of the main
# window, prints the screenshot's path and closes the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release
program=build/release/pigmento/Pigmento

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

display=":$(( 150 + $$ % 100 ))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

"$program" &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pigmento$' | head -n 1)
sleep 1
shot="$PWD/build/pigmento-screenshot.png"
import -window "$window" "$shot"
echo "Pigmento started on a virtual display; screenshot of its main window: $shot"
# Close it as a user would: the "Beenden" button.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 493)) $((Y + 344)) click 1
for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill "$pid" 2> /dev/null || true
wait "$pid" 2> /dev/null || true

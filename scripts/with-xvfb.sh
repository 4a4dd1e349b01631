#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a fresh virtual X display (Xvfb), which ends with it. Xvfb itself picks a
# display number no other X server uses and tells it; this prints which, on standard error.
# Usage: scripts/with-xvfb.sh COMMAND [ARG...]
set -euo pipefail
work=$(mktemp -d)
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true; rm -rf "$work"' EXIT
number=$(timeout 20 head -n 1 "$work/display" || true)
[ -n "$number" ] || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
echo "with-xvfb: virtual display $DISPLAY" >&2
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
"$@"

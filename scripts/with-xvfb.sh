#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a fresh virtual X display (Xvfb), which ends with it.
# Usage: scripts/with-xvfb.sh COMMAND [ARG...]
set -euo pipefail
display=":$(( 150 + $$ % 100 ))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
"$@"

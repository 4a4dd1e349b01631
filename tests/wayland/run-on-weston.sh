#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program on a Wayland compositor, with no X server: weston's headless back end.
#  1. The form tests that hold on any platform run on real Wayland windows (picking, reads at the
#     device pixel ratio, the accessibility tree, layout, fonts, codes).
#  2. The program starts natively on Wayland, shows its main window and keeps running.
# Weston's headless seat has no keyboard, and Qt's Wayland text input then fails on a focused
# field; the compose input method stands in for it here (a real desktop always has a keyboard).
# Usage: run-on-weston.sh PIGMENTO TEST_FORMS OUTPUT_DIR
set -euo pipefail
program=$1
forms=$2
out=$3
mkdir -p "$out"

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

unset DISPLAY
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=pigmento-test QT_IM_MODULE=compose
weston --backend=headless-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --idle-time=0 \
  --width=1280 --height=1024 --debug >"$out/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$runtime/$WAYLAND_DISPLAY" ] && break
  sleep 0.1
done
[ -S "$runtime/$WAYLAND_DISPLAY" ] || { echo "weston did not start" >&2; cat "$out/weston.log" >&2; exit 1; }

echo "== form tests on Wayland"
# Left out: what depends on window positions, frames, activation or the X selection, which
# Wayland keeps to the compositor.
QT_QPA_PLATFORM=wayland "$forms" --gtest_brief=1 --gtest_filter='Accessibility.*:HiDpi.*:MainWindow.*:WindowFont.*:Channels.*:PictureArea.*:Picking.ADrag*:Picking.AMove*:Picking.Releasing*:Picking.AnUnknownPointer*:Picking.TheStatusPanel*:InfoWindow.TheLink*'

echo "== the program on Wayland"
env -u QT_QPA_PLATFORM "$program" &
program_pid=$!
shot=
for _ in $(seq 40); do
  sleep 0.5
  kill -0 "$program_pid" || { echo "the program ended" >&2; exit 1; }
  rm -f "$out"/wayland-screenshot-*.png
  (cd "$out" && timeout 10 weston-screenshooter >/dev/null 2>&1) || continue
  shot=$(ls "$out"/wayland-screenshot-*.png 2>/dev/null | head -1)
  [ -n "$shot" ] || continue
  # The main window's background, red 7, green 56, blue 86, over most of its client area.
  background=$(convert "$shot" -format %c histogram:info:- | awk 'tolower($0) ~ /#073856/ {sub(":", "", $1); print $1}')
  [ "${background:-0}" -gt 20000 ] && break
  background=0
done
[ -n "$shot" ] || { echo "no screenshot could be taken" >&2; exit 1; }
mv "$shot" "$out/main-window-wayland.png"
echo "background pixels: ${background:-0}"
[ "${background:-0}" -gt 20000 ] || { echo "the main window did not appear" >&2; exit 1; }
kill -0 "$program_pid"
echo "the program runs on Wayland"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time and peak memory of pigmento-render on crafted files at growing sizes, in the picture area
# and at full size: each should grow at most with the file's size and stay under the 1 GiB budget.
# Usage: bench/hostile-files.sh [BUILD_DIR] [BEFORE_RENDER] [NAMES]   (a release build with the benchmarks: cmake --preset bench)
# With BEFORE_RENDER, another pigmento-render runs side by side (with a 60 s and 8 GiB cap).
# NAMES, an extended regular expression, keeps only the files whose names match it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
before=${2:-}
names=${3:-.}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_hostile_files" "$work"

run() {  # seconds, peak MiB, exit status and the first line of standard error
  local out status
  out=$( { ulimit -v 8388608; timeout 60 /usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null; } 2>&1) && status=0 || status=$?
  local t m
  t=$(tail -n 1 <<< "$out" | awk '{ print $1 }'); m=$(tail -n 1 <<< "$out" | awk '{ printf "%d", $2 / 1024 }')
  [ "$status" = 124 ] && t=">60"
  printf '%6s s %6s MiB %3s  %-22.22s' "$t" "$m" "$status" "$(head -n 1 <<< "$out" | grep -v '^[0-9.]* [0-9]*$' || true)"
}

printf '%-42s %9s  %-47s %-47s\n' "file" "bytes" "area: time, peak, status, message" "--full"
for f in $(ls "$work" | grep -E "$names" | sort -t- -k1,1 -k2,2n); do
  printf '%-42s %9d  ' "$f" "$(stat -c %s "$work/$f")"
  run "$build/pigmento-render" "$work/$f" /dev/null
  run "$build/pigmento-render" --full "$work/$f" /dev/null
  echo
  if [ -n "$before" ]; then
    printf '%-42s %9s  ' "  before" ""
    run "$before" "$work/$f" /dev/null
    run "$before" --full "$work/$f" /dev/null
    echo
  fi
done

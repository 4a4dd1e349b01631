#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# pigmento-code's bulk mode against sed over the same 1,000,000 lines of each input kind, side by
# side, and against an earlier pigmento-code where one is given (the kinds it reads).
# Usage: bench/converter-bulk.sh [BUILD_DIR [EARLIER_PIGMENTO_CODE]]   (a release build with the benchmarks: cmake --preset bench)
set -euo pipefail
build=${1:-build/bench}
earlier=${2:-}
tool="$build/pigmento-code"
[ -x "$tool" ] || { echo "no $tool; build the bench preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { srand(1); for (i = 0; i < 1000000; i++) printf "%d\n", int(rand() * 16777216) }' > "$work/rgb"
"$tool" write html - < "$work/rgb" > "$work/html"
"$tool" write cpp - < "$work/rgb" > "$work/cpp"
"$tool" write vs - < "$work/rgb" > "$work/vs"
# Style sheet colours in every form, and a palette, from the same values.
awk 'BEGIN { srand(2) } { v = $1; r = v % 256; g = int(v / 256) % 256; b = int(v / 65536); k = NR % 5
  if (k == 0) printf "#%02x%02x%02x\n", r, g, b; else if (k == 1) printf "rgb(%d, %d, %d)\n", r, g, b
  else if (k == 2) printf "rgb(%d %d %d / 50%%)\n", r, g, b; else if (k == 3) printf "hsl(%d %d%% %d%%)\n", v % 360, v % 101, v % 97
  else print "rebeccapurple" }' "$work/rgb" > "$work/css"
awk '{ v = $1; printf "%3d %3d %3d\tcolour %d\n", v % 256, int(v / 256) % 256, int(v / 65536), NR }' "$work/rgb" > "$work/palette"
awk '{ printf "a.c%d { color: %s; border: 1px solid black }\n", NR, $0 }' "$work/css" > "$work/sheet"

best() {  # best of five runs, in milliseconds
  local b=""
  for _ in 1 2 3 4 5; do
    local s e
    s=$(date +%s%N); "$@" > /dev/null 2>&1 || true; e=$(date +%s%N)
    local ms=$(( (e - s) / 1000000 ))
    if [ -z "$b" ] || [ "$ms" -lt "$b" ]; then b=$ms; fi
  done
  echo "$b"
}
printf '%-44s %8s %8s %8s\n' "1,000,000 lines" "sed" "now" "earlier"
row() {  # INPUT ARGS...: sed's copy, this converter and the earlier one on INPUT
  local input=$1
  shift
  local sed_ms now_ms old_ms=-
  sed_ms=$(best sh -c "sed 's/^/#/' < '$input'")
  now_ms=$(best sh -c "\"\$0\" \"\$@\" < '$input'" "$tool" "$@")
  if [ -n "$earlier" ] && [ "$*" = "${*/css/}" ] && [ "$*" = "${*/palette/}" ] && [ "$1" != list ] && [ "$1" != replace ]; then
    old_ms=$(best sh -c "\"\$0\" \"\$@\" < '$input'" "$earlier" "$@")
  fi
  printf '%-44s %8s %8s %8s\n' "pigmento-code $*" "$sed_ms" "$now_ms" "$old_ms"
}
row "$work/rgb" write html -
row "$work/html" read html -
row "$work/html" convert html vs -
row "$work/rgb" convert rgb cpp -
row "$work/cpp" convert cpp html -
row "$work/vs" convert vs rgb -
row "$work/css" convert css cpp -
row "$work/palette" convert palette html -
row "$work/sheet" list css html
row "$work/sheet" replace css cpp

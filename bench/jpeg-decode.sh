#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# pigmento-render against djpeg -dct float as whole processes, side by side in one run: a 1-pixel
# JPEG (what starting the tool costs) and a 24-megapixel one (loading and first drawing, area and
# --full); time (best of five), peak resident memory and the shared libraries each loads. The
# picture area keeps only the rows and columns it shows; --full keeps the whole picture.
# Usage: bench/jpeg-decode.sh [BUILD_DIR [OLD_RENDER]]   (a release build: cmake --preset bench;
# OLD_RENDER, another pigmento-render, is measured beside it, e.g. one built by render-compare.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
old=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 6000 x 4000: gradients with noise, as a camera picture compresses.
convert -size 6000x4000 gradient:orange-navy -attenuate 0.4 +noise Gaussian -quality 90 "$work/big.jpg"
convert -size 1x1 xc:orange "$work/one.jpg"
export QT_QPA_PLATFORM=offscreen

best() {  # best of five: milliseconds, and the peak resident KiB of that run
  local b="" mem=""
  for _ in 1 2 3 4 5; do
    local start end out ms
    start=$EPOCHREALTIME
    out=$( { /usr/bin/time -f '%M' "$@" > /dev/null; } 2>&1 | tail -n 1)
    end=$EPOCHREALTIME
    ms=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%d", (e - s) * 1000 }')
    if [ -z "$b" ] || [ "$ms" -lt "$b" ]; then b=$ms; mem=$out; fi
  done
  echo "$b $mem"
}
libraries() {  # how many shared libraries a program loads, and the Qt ones by name
  local qt
  qt=$(ldd "$1" | awk '/libQt6/ { sub(/\.so.*/, "", $1); sub(/^lib/, "", $1); printf "%s ", $1 }')
  echo "$(ldd "$1" | grep -c '=>') (${qt% })"
}
row() {  # LABEL COMMAND...
  local ms kib
  read -r ms kib < <(best "${@:2}")
  printf '%-46s %6s ms  peak %8s KiB\n' "$1" "$ms" "$kib"
}

renders=("$build/pigmento-render")
[ -n "$old" ] && renders=("$old" "${renders[@]}")
echo "shared libraries: djpeg $(libraries "$(command -v djpeg)")"
for r in "${renders[@]}"; do echo "shared libraries: $r $(libraries "$r")"; done
for size in one big; do
  label=$([ $size = one ] && echo "1 x 1" || echo "6000 x 4000")
  row "djpeg -dct float ($label)" djpeg -dct float -outfile /dev/null "$work/$size.jpg"
  for r in "${renders[@]}"; do
    name=$([ "$r" = "$old" ] && echo "before" || echo "pigmento-render")
    row "$name ($label, area)" "$r" "$work/$size.jpg" /dev/null
    row "$name ($label, --full)" "$r" --full "$work/$size.jpg" /dev/null
  done
done

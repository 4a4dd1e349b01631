#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Loading and first drawing of a 24-megapixel JPEG by pigmento-render (area and --full), side by side with
# djpeg -dct float decoding the same file; peak memory of each. The picture area keeps only the
# rows and columns it shows; --full keeps the whole picture.
# Usage: bench/jpeg-decode.sh [BUILD_DIR]   (a release build: cmake --preset release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 6000 x 4000: gradients with noise, as a camera picture compresses.
convert -size 6000x4000 gradient:orange-navy -attenuate 0.4 +noise Gaussian -quality 90 "$work/big.jpg"

best() {  # best of five, milliseconds and peak resident KiB
  local b="" mem=""
  for _ in 1 2 3 4 5; do
    local out
    out=$( { /usr/bin/time -f '%e %M' "$@" > /dev/null; } 2>&1 | tail -n 1)
    local ms kib
    ms=$(awk '{ printf "%d", $1 * 1000 }' <<< "$out"); kib=$(awk '{ print $2 }' <<< "$out")
    if [ -z "$b" ] || [ "$ms" -lt "$b" ]; then b=$ms; mem=$kib; fi
  done
  echo "$b $mem"
}
read -r djpeg_ms djpeg_kib < <(best djpeg -dct float -outfile /dev/null "$work/big.jpg")
read -r ours_ms ours_kib < <(best "$build/pigmento-render" "$work/big.jpg" /dev/null)
printf '%-44s %6s ms  peak %8s KiB\n' "djpeg -dct float (6000 x 4000)" "$djpeg_ms" "$djpeg_kib" \
  "pigmento-render (load, first drawing)" "$ours_ms" "$ours_kib"
read -r full_ms full_kib < <(best "$build/pigmento-render" --full "$work/big.jpg" /dev/null)
printf '%-44s %6s ms  peak %8s KiB\n' "pigmento-render --full" "$full_ms" "$full_kib"

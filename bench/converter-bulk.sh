#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# pigmento-code's bulk mode against sed over the same 1,000,000 lines, side by side.
# Usage: bench/converter-bulk.sh [BUILD_DIR]   (a release build: cmake --preset release)
set -euo pipefail
build=${1:-build/release}
tool="$build/pigmento-code"
[ -x "$tool" ] || { echo "no $tool; build the release preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { srand(1); for (i = 0; i < 1000000; i++) printf "%d\n", int(rand() * 16777216) }' > "$work/values"
"$tool" write html - < "$work/values" > "$work/codes"

best() {  # best of five runs, in milliseconds
  local b=""
  for _ in 1 2 3 4 5; do
    local s e
    s=$(date +%s%N); "$@" > /dev/null; e=$(date +%s%N)
    local ms=$(( (e - s) / 1000000 ))
    if [ -z "$b" ] || [ "$ms" -lt "$b" ]; then b=$ms; fi
  done
  echo "$b"
}
sed_ms=$(best sh -c "sed 's/^/#/' < '$work/values'")
write_ms=$(best sh -c "'$tool' write html - < '$work/values'")
read_ms=$(best sh -c "'$tool' read html - < '$work/codes'")
conv_ms=$(best sh -c "'$tool' convert html vs - < '$work/codes'")
printf '%-40s %6s ms\n' "sed 's/^/#/' (1,000,000 lines)" "$sed_ms" \
  "pigmento-code write html -" "$write_ms" \
  "pigmento-code read html -" "$read_ms" \
  "pigmento-code convert html vs -" "$conv_ms"

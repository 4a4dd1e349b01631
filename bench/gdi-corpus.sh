#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Our metafile drawing against the system's GDI (the oracle under Wine) over the real-world
# corpus: for each file the share of inked pixels outside text where both draw the same colour,
# worst first, then the median and the share of files at 0.90 or more. With OLD_RENDER, another
# pigmento-render (an earlier build) is judged the same way first, for a side-by-side figure.
# Usage: bench/gdi-corpus.sh [BUILD_DIR [OLD_RENDER]]   (the corpus is made by
# bench/metafile-corpus/make-corpus.sh into BUILD_DIR/metafile-corpus; needs install-deps.sh --bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
old=${2:-}
base=$(realpath -m "$build/metafile-corpus")
if [ ! -d "$base/files" ]; then bench/metafile-corpus/make-corpus.sh "$base/files" > /dev/null; fi
run() {  # RENDER (empty: this build's player, in process)
  PIGMENTO_GDI_RENDER="$1" PIGMENTO_GDI_CORPUS="$base/files" "$build/tests/graphics/test_gdi" --gtest_filter='GdiCorpus.*' 2>&1 |
    grep -E '^(-?[0-9]\.[0-9]{3}  |files )'
}
if [ -n "$old" ]; then
  echo "== $old"
  run "$(realpath "$old")" | tail -n 1
fi
echo "== this build"
run ""

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whether two pigmento-render builds draw every picture the same, byte for byte: the picture area
# and (with --full) the picture at its own size, or the same message and exit status where a file
# fails. For a change to pictures that must show nothing to a user, and for one that changes
# output on purpose (the files it names are then the ones to look at).
# Usage: bench/render-compare.sh OLD [NEW [FOLDER...]]
#   OLD, NEW: a pigmento-render program, or a commit (built in a scratch worktree, release, the
#   tool alone). NEW defaults to build/bench/pigmento-render.
#   FOLDERs default to tests/data, every fuzz/corpus/*, and the metafile benchmark corpus
#   (build/bench/metafile-corpus/files, made when missing and the benchmark's packages are there).
# Prints one line per file that differs and a closing count; exits 1 when any file differs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"; git -C "$root" worktree prune' EXIT

render_of() {  # a program or a commit -> a program
  if [ -x "$1" ] && [ -f "$1" ]; then realpath "$1"; return; fi
  local commit tree
  commit=$(git rev-parse --verify "$1^{commit}")
  tree="$work/tree-${commit:0:12}"
  git worktree add --detach -q "$tree" "$commit"
  cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > "$work/cmake.log" 2>&1
  cmake --build "$tree/build" --target pigmento-render > "$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 2; }
  echo "$tree/build/pigmento-render"
}

old=$(render_of "$1")
new=$(render_of "${2:-build/bench/pigmento-render}")
shift $(( $# >= 2 ? 2 : 1 ))
folders=("$@")
if [ ${#folders[@]} -eq 0 ]; then
  folders=(tests/data fuzz/corpus/*)
  corpus=build/bench/metafile-corpus/files
  if [ ! -d "$corpus" ] && command -v gnuplot > /dev/null && command -v soffice > /dev/null; then
    bench/metafile-corpus/make-corpus.sh "$corpus" > /dev/null 2>&1 || true
  fi
  [ -d "$corpus" ] && folders+=("$corpus")
fi

export QT_QPA_PLATFORM=offscreen
files=0 differ=0
run() {  # RENDER MODE FILE OUT -> "status message" on standard output, picture in OUT
  local status=0
  if [ "$2" = full ]; then timeout 120 "$1" --full "$3" "$4" 2> "$4.err" || status=$?
  else timeout 120 "$1" "$3" "$4" 2> "$4.err" || status=$?; fi
  echo "$status $(cat "$4.err")"
}
while IFS= read -r -d '' f; do
  files=$((files + 1))
  for mode in area full; do
    a=$(run "$old" $mode "$f" "$work/old.ppm")
    b=$(run "$new" $mode "$f" "$work/new.ppm")
    same=1
    [ "$a" = "$b" ] || same=0
    if [ -e "$work/old.ppm" ] || [ -e "$work/new.ppm" ]; then
      cmp -s "$work/old.ppm" "$work/new.ppm" || same=0
    fi
    if [ $same = 0 ]; then
      differ=$((differ + 1))
      echo "differs ($mode): $f"
      if [ "$a" != "$b" ]; then echo "  before: $a"; echo "  after:  $b"; fi
    fi
    rm -f "$work/old.ppm" "$work/new.ppm"
  done
done < <(find -H "${folders[@]}" -type f ! -name '*.md' ! -name 'README*' -print0 | sort -z)
echo "$files files, each in the area and at its own size: $differ renderings differ"
[ $differ -eq 0 ]

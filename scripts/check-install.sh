#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build into a temporary prefix (a folder with an umlaut in its name) and into a
# DESTDIR staging root, and checks that every file lands under it, nothing outside, and that the
# installed program starts and finds its spectra through the link beside it.
# Usage: scripts/check-install.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/Programme für Oma"
marker="$work/marker"
touch "$marker"
cmake --install "$build" --prefix "$prefix" > "$work/install.log"
# Everything the install wrote lies under the prefix.
outside=$(grep -E '^-- (Installing|Up-to-date): ' "$work/install.log" | sed -E 's/^-- [A-Za-z-]+: //' | grep -v "^$prefix/" || true)
[ -z "$outside" ] || { echo "installed outside the prefix:"; echo "$outside"; exit 1; }
newer=$(find /usr/local -newer "$marker" \( -type f -o -type l \) 2>/dev/null | head -n 5)
[ -z "$newer" ] || { echo "written outside the prefix:"; echo "$newer"; exit 1; }
for f in bin/pigmento bin/pigmento-code bin/pigmento-render lib/pigmento/Pigmento share/pigmento/Spectren/rgb.jpg \
         share/man/man1/pigmento.1 share/applications/pigmento.desktop share/icons/hicolor/32x32/apps/pigmento.png; do
  [ -e "$prefix/$f" ] || { echo "missing: $f"; exit 1; }
done
[ "$(readlink "$prefix/bin/pigmento")" = "../lib/pigmento/Pigmento" ]
[ -f "$prefix/lib/pigmento/Spectren/allefarben.jpg" ]
# The installed program starts (it runs until stopped) and reads its spectra beside it.
status=0
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 timeout 5 "$prefix/bin/pigmento" > "$work/run.log" 2>&1 || status=$?
[ "$status" = 124 ] || { echo "the installed program ended with status $status:"; cat "$work/run.log"; exit 1; }
# Started through the link, its window's class is the one its desktop entry names.
wm_class=$(ASAN_OPTIONS=detect_leaks=0 timeout 60 scripts/with-xvfb.sh sh -c '
  "$1" & program=$!
  for _ in $(seq 100); do window=$(xdotool search --name "^Pigmento\$" 2> /dev/null | head -n 1); [ -n "$window" ] && break; sleep 0.1; done
  xprop -id "$window" WM_CLASS; kill "$program"' sh "$prefix/bin/pigmento" 2> /dev/null | sed -E 's/.*, "(.*)"$/\1/')
entry_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/pigmento.desktop")
[ "$wm_class" = "$entry_class" ] || { echo "window class '$wm_class', desktop entry's '$entry_class'"; exit 1; }
"$prefix/bin/pigmento-render" "$prefix/lib/pigmento/Spectren/rgb.jpg" "$work/rgb.ppm"
# The completions offer the sub-commands, the notations and picture files.
complete_words() {  # COMMAND FILE WORD...: what completing the last word offers
  local command=$1 file=$2
  shift 2
  (cd "$work" && bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); "$0"; printf "%s\n" "${COMPREPLY[@]}"' "$command" "$file" "$@")
}
completions="$prefix/share/bash-completion/completions"
[ "$(complete_words _pigmento_code "$completions/pigmento-code" pigmento-code con)" = convert ]
[ "$(complete_words _pigmento_code "$completions/pigmento-code" pigmento-code convert h | tr '\n' ' ')" = "html " ]
[ "$(complete_words _pigmento_code "$completions/pigmento-code" pigmento-code convert p)" = palette ]
[ "$(complete_words _pigmento_code "$completions/pigmento-code" pigmento-code list css p)" = "" ]  # palettes are read only
touch "$work/Sonne.jpg" "$work/notes.txt"
offered=$(complete_words _pigmento_render "$completions/pigmento-render" pigmento-render --full "")
grep -qx Sonne.jpg <<< "$offered" && ! grep -qx notes.txt <<< "$offered"  # folders are offered too
# DESTDIR staging: everything under the staging root.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr > /dev/null
[ -L "$work/stage/usr/bin/pigmento" ] && [ -f "$work/stage/usr/lib/pigmento/Spectren/rgb.jpg" ]
[ ! -e /usr/bin/pigmento ] || [ "$(stat -c %Y /usr/bin/pigmento)" -lt "$(stat -c %Y "$marker")" ]
echo "install ok: $(cd "$prefix" && find . \( -type f -o -type l \) | wc -l) files and links under the prefix"

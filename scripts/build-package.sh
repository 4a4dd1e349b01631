#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from the tracked files, checks it with lintian (errors and warnings
# fail), lists its files, checks that the files a user needs are in it, and unpacks it into a
# scratch root where its commands must run. Leaves pigmento_*.deb in OUT (default build/package).
# Usage: scripts/build-package.sh [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/package}")
scripts/install-deps.sh --test
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src="$work/pigmento-1.0"
mkdir -p "$src" "$out"
git ls-files -z | xargs -0 cp --parents -t "$src"
(cd "$src" && dpkg-checkbuilddeps && dpkg-buildpackage -us -uc -b > "$work/build.log" 2>&1) || { tail -n 15 "$work/build.log"; exit 1; }
deb=$(ls "$work"/pigmento_*.deb)
echo "== lintian"
lintian --fail-on error,warning --display-info "$deb"
echo "== files"
dpkg-deb -c "$deb" | awk '{ print $6 ($7 ? " " $7 " " $8 : "") }' | tee "$work/files"
for f in ./usr/bin/pigmento ./usr/bin/pigmento-code ./usr/bin/pigmento-render ./usr/lib/pigmento/Pigmento \
         ./usr/lib/pigmento/Spectren ./usr/share/pigmento/Spectren/rgb.jpg ./usr/share/applications/pigmento.desktop \
         ./usr/share/metainfo/example.velmora.pigmento.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/pigmento.svg \
         ./usr/share/icons/hicolor/256x256/apps/pigmento.png ./usr/share/man/man1/pigmento.1.gz \
         ./usr/share/bash-completion/completions/pigmento-code ./usr/share/doc/pigmento/copyright; do
  grep -q "^$f\( \|$\)" "$work/files" || { echo "missing from the package: $f"; exit 1; }
done
echo "== scratch root"
dpkg -x "$deb" "$work/root"
[ "$("$work/root/usr/bin/pigmento-code" write html 255)" = "#FF0000" ]
"$work/root/usr/bin/pigmento-render" "$work/root/usr/lib/pigmento/Spectren/rgb.jpg" "$work/area.png"
desktop-file-validate "$work/root/usr/share/applications/pigmento.desktop"
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || { echo "man $page:"; echo "$warnings"; exit 1; }
done
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/example.velmora.pigmento.metainfo.xml"
dpkg-deb -I "$deb" | grep -E '^ (Depends|Recommends):'
cp "$deb" "$out/"
echo "package ok: $out/$(basename "$deb")"

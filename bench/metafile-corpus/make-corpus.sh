#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the real-world metafile corpus in OUT (default build/metafile-corpus/files): charts
# written as EMF by gnuplot, and the same charts and clip art (SVG icons and diagrams from
# Debian's packages) written as WMF and EMF by LibreOffice and by Inkscape, and as EMF by
# pstoedit (libEMF) from PostScript. Each file's name begins with its producer (chart- for
# gnuplot, office-, inkscape-, pstoedit-). Needs install-deps.sh --bench.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../build/metafile-corpus/files}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"  # LibreOffice keeps a profile; it goes with the work folder

gnuplot -e "term='emf'; dir='$out'" "$here/charts.gp" 2>/dev/null
mkdir -p "$work/svg"
gnuplot -e "term='svg'; dir='$work/svg'" "$here/charts.gp" 2>/dev/null

# Clip art: a fixed choice, so that the corpus is the same on every machine.
for f in \
  /usr/share/icons/Adwaita/scalable/devices/audio-headphones-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/devices/camera-photo-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/devices/printer-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/devices/computer-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/actions/edit-find-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/actions/mail-send-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/actions/document-save-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/actions/zoom-in-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/status/weather-few-clouds-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/status/battery-level-50-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/status/dialog-warning-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/status/network-wireless-signal-good-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/emotes/face-smile-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/emotes/face-cool-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/places/user-home-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/places/folder-music-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/categories/applications-games-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/mimetypes/x-office-spreadsheet-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/legacy/starred-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/ui/pan-down-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/legacy/accessories-calculator-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/categories/applications-science-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/actions/call-start-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/devices/camera-web-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/actions/document-print-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/devices/drive-harddisk-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/emblems/emblem-system-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/legacy/help-browser-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/devices/input-keyboard-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/status/mail-attachment-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/actions/media-playback-start-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/places/network-server-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/categories/preferences-system-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/status/security-high-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/places/user-trash-symbolic.svg \
  /usr/share/icons/Adwaita/scalable/status/weather-storm-symbolic.svg \
  /usr/share/libwacom/layouts/intuos-m-p3.svg \
  /usr/share/libwacom/layouts/cintiq-13hd.svg \
  /usr/share/libwacom/layouts/bamboo-16fg-m-pt.svg \
  /usr/share/libwacom/layouts/intuos-pro-2-m.svg \
  /usr/share/libwacom/layouts/cintiq-22hd.svg \
  /usr/share/libwacom/layouts/ek-remote.svg \
  /usr/lib/libreoffice/share/gallery/bullets/Bullet01-Circle-DarkRed.svg \
  /usr/lib/libreoffice/share/gallery/bullets/Bullet05-Square-Orange.svg \
  /usr/lib/libreoffice/share/gallery/bullets/Bullet12-Triangle-Blue.svg \
  /usr/lib/libreoffice/share/gallery/bullets/Bullet16-Box-Blue.svg
do
  if [ -f "$f" ]; then cp "$f" "$work/svg/art-$(basename "$f")"; fi
done

for kind in wmf emf; do
  soffice --headless --convert-to "$kind" --outdir "$work/$kind" "$work"/svg/*.svg > /dev/null 2>&1
  for f in "$work/$kind"/*."$kind"; do cp "$f" "$out/office-$(basename "$f")"; done
done

# The same charts and clip art as Inkscape writes them.
for f in "$work"/svg/*.svg; do
  for kind in emf wmf; do
    inkscape "$f" --export-type="$kind" --export-filename="$out/inkscape-$(basename "$f" .svg).$kind" > /dev/null 2>&1 || true
  done
done
# The same charts as gnuplot writes them in PostScript, and the clip art as Inkscape does, turned
# into EMF by pstoedit. Without its OpenOffice option (-OO) libEMF maps the drawing a fifteenth
# of the way into a frame it leaves empty.
mkdir -p "$work/eps"
gnuplot -e "term='eps'; dir='$work/eps'" "$here/charts.gp" 2>/dev/null
for f in "$work"/svg/art-*.svg; do
  inkscape "$f" --export-type=eps --export-filename="$work/eps/$(basename "$f" .svg).eps" > /dev/null 2>&1 || true
done
for f in "$work"/eps/*.eps; do
  pstoedit -q -f "emf:-OO" "$f" "$out/pstoedit-$(basename "$f" .eps).emf" > /dev/null 2>&1 || true
done
ls "$out" | wc -l

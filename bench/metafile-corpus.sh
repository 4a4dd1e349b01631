#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares how pigmento-render draws a corpus of real-world metafiles with independent renderers
# from Debian: emf2svg-conv for EMF and wmf2svg (libwmf) for WMF, their SVG rasterised by
# rsvg-convert onto the picture area's grid. Each file is judged on a mask of where something is
# drawn (compare_masks: 2 pixels of leeway for anti-aliasing and fonts); it agrees at 0.90 or more.
# Both stand on the system's grid: the references are framed as the system frames a picture.
# Usage: bench/metafile-corpus.sh [BUILD_DIR [BEFORE_RENDER]]   (a release build; the corpus is made
# by bench/metafile-corpus/make-corpus.sh into BUILD_DIR/metafile-corpus; needs install-deps.sh --bench)
# With BEFORE_RENDER, another pigmento-render is judged side by side. Pictures of every file (ours,
# the reference, the difference) stay in BUILD_DIR/metafile-corpus/out for a look.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
before=${2:-}
base=$(realpath -m "$build/metafile-corpus")
if [ ! -d "$base/files" ]; then bench/metafile-corpus/make-corpus.sh "$base/files" > /dev/null; fi
out="$base/out"
rm -rf "$out"
mkdir -p "$out"

judge() {  # RENDER NAME FILE REFERENCE (its pictures without .ref.png, .crisp.png) -> agreement, or why none
  local render=$1 name=$2 f=$3 reference=$4
  if ! timeout 60 "$render" "$f" "$out/$name.ours.png" 2> "$out/$name.err"; then
    echo "fails:$(head -c 40 "$out/$name.err" | tr ' \n' '_ ')"
    return
  fi
  compare_masks "$out/$name.ours.png" "$reference.ref.png" 2 "$out/$name.diff.png" "$reference.crisp.png" | awk '{ print $1 }'
}
compare_masks() { "$build/bench/compare_masks" "$@"; }

# emf2svg-conv draws the reference device's pixels from the corner of the header's bounds. The
# system plays the picture frame into the area instead, the frame (in hundredths of a millimetre)
# taken to pixels through the reference device's size in pixels and millimetres. The SVG's view
# is set to that frame, so that both renderings stand on the same grid.
frame_emf_svg() {  # EMF SVG
  local view
  view=$(perl -e '
    open(my $f, "<:raw", $ARGV[0]) or exit 1; read($f, my $h, 88) == 88 or exit 1;
    my ($bl, $bt, undef, undef, $fl, $ft, $fr, $fb) = unpack("x8 l<8", $h);
    my ($dx, $dy, $mx, $my) = unpack("x72 l<4", $h);
    exit 1 unless $dx > 0 && $dy > 0 && $mx > 0 && $my > 0 && $fr > $fl && $fb > $ft;
    my ($sx, $sy) = ($dx / $mx / 100, $dy / $my / 100);
    printf "%.4f %.4f %.4f %.4f", $fl * $sx - $bl, $ft * $sy - $bt, ($fr - $fl) * $sx, ($fb - $ft) * $sy;' "$1") || return 0
  sed -i "0,/<svg /s|<svg |<svg viewBox=\"$view\" preserveAspectRatio=\"none\" |" "$2"
  # emf2svg-conv outlines every filled shape in its fill colour a pixel wide, whatever pen the
  # file selected; office programs fill hairlines as slivers with the null pen, which it turns
  # into lines two pixels thick. The outline in the fill's own colour is taken off again.
  sed -i 's| stroke-width="1px" stroke="\(#[0-9A-Fa-f]*\)"  fill="\1"| fill="\1"|g' "$2"
}

# libwmf's wmf2svg maps the box of everything a file draws onto its SVG. The system frames a
# WMF by its window instead, so mark_wmf_frame puts a dot at each corner of the window first;
# they are the SVG's first two lines, which give its view and are taken out again.
frame_wmf_svg() {  # SVG
  perl -0777 -i -pe '
    my @corner;
    for my $i (0, 1) {
      s{<polyline points="([-0-9.]+),([-0-9.]+)[^>]*/>\s*}{}s or die; push @corner, $1, $2;
    }
    my ($x0, $y0, $x1, $y1) = @corner;
    die if $x1 <= $x0 || $y1 <= $y0;
    my $view = sprintf "%.4f %.4f %.4f %.4f", $x0, $y0, $x1 - $x0, $y1 - $y0;
    s{<svg }{<svg viewBox="$view" preserveAspectRatio="none" };
    # wmf2svg writes pictures with xlink:href but does not declare the prefix, and writes text
    # in the file'"'"'s own code page, Windows-1252 here, without naming it.
    s{<svg }{<svg xmlns:xlink="http://www.w3.org/1999/xlink" } unless /xmlns:xlink/;
    s{^<\?xml version="1.0" standalone="no"\?>}{<?xml version="1.0" encoding="windows-1252" standalone="no"?>};' "$1"
}

printf '%-58s %-14s %-10s %s\n' "file" "agreement" "${before:+before}" "text in its bounds"
agree=0 sound=0 agreeBefore=0
declare -A pAgree pSound pBefore pInside pCounted pTexts
for f in "$base"/files/*.wmf "$base"/files/*.emf; do
  name=$(basename "$f")
  producer=${name%%-*}
  case "$name" in
    *.wmf)
      if "$build/bench/mark_wmf_frame" "$f" "$out/$name.marked.wmf"; then
        timeout 60 wmf2svg --inline -o "$out/$name.svg" "$out/$name.marked.wmf" > /dev/null 2>&1 && frame_wmf_svg "$out/$name.svg" || rm -f "$out/$name.svg"
      fi ;;
    *.emf) timeout 60 emf2svg-conv -i "$f" -o "$out/$name.svg" > /dev/null 2>&1 || true ;;
  esac
  case "$name" in *.emf) [ -s "$out/$name.svg" ] && frame_emf_svg "$f" "$out/$name.svg" ;; esac
  # A reference that draws nothing (libwmf reads none of Inkscape's clip art) is none.
  if [ -s "$out/$name.svg" ] && ! grep -qE '<(path|polygon|polyline|rect|ellipse|circle|line|text|image)[ >]' "$out/$name.svg"; then rm -f "$out/$name.svg"; fi
  # The system fills whole pixels whose centres a shape covers; so does rsvg with crisp edges.
  [ -s "$out/$name.svg" ] && sed '0,/<svg /s|<svg |<svg shape-rendering="crispEdges" |' "$out/$name.svg" > "$out/$name.crisp.svg"
  if [ ! -s "$out/$name.svg" ] || ! rsvg-convert -w 521 -h 249 -o "$out/$name.ref.png" "$out/$name.svg" 2> /dev/null ||
     ! rsvg-convert -w 521 -h 249 -o "$out/$name.crisp.png" "$out/$name.crisp.svg" 2> /dev/null; then
    printf '%-58s %s\n' "$name" "no reference"
    continue
  fi
  now=$(judge "$build/pigmento-render" "$name" "$f" "$out/$name")
  was=""
  if [ -n "$before" ]; then
    was=$(judge "$before" "$name.before" "$f" "$out/$name")
    if awk "BEGIN { exit !(\"$was\" + 0 >= 0.9) }"; then agreeBefore=$((agreeBefore + 1)); fi
  fi
  # Where the text lands against the bounds the writer stored in each text record.
  bounds=""
  case "$name" in
    *.emf) if read -r inside counted texts < <(QT_QPA_PLATFORM=offscreen "$build/bench/text_bounds" "$f" 2> /dev/null); then
             bounds="$inside/$counted of $texts"
             pInside[$producer]=$(( ${pInside[$producer]:-0} + inside )); pCounted[$producer]=$(( ${pCounted[$producer]:-0} + counted ))
             pTexts[$producer]=$(( ${pTexts[$producer]:-0} + texts ))
           fi ;;
  esac
  printf '%-58s %-14s %-10s %s\n' "$name" "$now" "$was" "$bounds"
  sound=$((sound + 1))
  pSound[$producer]=$(( ${pSound[$producer]:-0} + 1 ))
  if awk "BEGIN { exit !(\"$now\" + 0 >= 0.9) }"; then agree=$((agree + 1)); pAgree[$producer]=$(( ${pAgree[$producer]:-0} + 1 )); fi
  if [ -n "$was" ] && awk "BEGIN { exit !(\"$was\" + 0 >= 0.9) }"; then pBefore[$producer]=$(( ${pBefore[$producer]:-0} + 1 )); fi
done
echo "agree: $agree of $sound files with a reference${before:+ (before: $agreeBefore)}"
for producer in $(printf '%s\n' "${!pSound[@]}" | sort); do
  printf '  %-10s agree: %d of %d%s; text records inside their stored bounds: %d of %d usable (%d text records)\n' "$producer" \
    "${pAgree[$producer]:-0}" "${pSound[$producer]}" "${before:+ (before: ${pBefore[$producer]:-0})}" \
    "${pInside[$producer]:-0}" "${pCounted[$producer]:-0}" "${pTexts[$producer]:-0}"
done

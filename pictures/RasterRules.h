// SPDX-License-Identifier: MIT
#pragma once
// The system's raster rules, as free functions of what they need: which pixels a one-pixel line
// takes and how its pen's style runs along them, which pixels a fill of straight edges takes,
// where a shape stands against the pixels' centres, how a pen or brush meets what is there (the
// binary raster operations) and the hatches. The canvas (MetafileCanvas.h) calls them with its
// painter set up; each pays the meter for the pixels it walks.
#include "MetafileState.h"
#include "WorkMeter.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>

#include <cmath>
#include <optional>
#include <vector>

// The system rounds a coordinate on the surface to the nearest whole pixel, a half upwards.
inline double WholePixel(double v) { return std::floor(v + 0.5); }

// The dash and gap lengths, in pixels, of the style a one-pixel pen draws (dash, gap, ...);
// none when it is solid.
std::vector<int> OnePixelPattern(const PenSpec& pen);

// Draws the line through `surface` (closed: back to its start) with a one-pixel pen, with the
// painter's composition as it is: the system's choice of pixels, the last pixel of each segment
// left out, `pattern` counted in pixels along the whole line. Pixels of the pattern's gaps take
// `gap` where there is one (an opaque background); only pixels within `shown` are drawn, each
// paid for before it is.
void DrawOnePixelLine(QPainter& painter, WorkMeter& meter, const QPolygonF& surface, bool closed, const std::vector<int>& pattern,
                      const QRect& shown, const QColor& ink, const std::optional<QColor>& gap);

// Fills `path` (on the surface, straight edges only) with the painter's brush as the system does:
// row by row of pixel centres, each edge from its upper end, a pixel inside from the first centre
// at or right of a crossing (ALTERNATE or WINDING as the path's rule), within `shown`.
void FillSpans(QPainter& painter, const QPainterPath& path, const QRect& shown);

// The system's coordinates name pixels, the toolkit's the corners between them: the toolkit's
// path that takes the pixels the system's shape takes, its straight corners on whole pixels.
QPainterPath OnPixelCentres(const QPainterPath& path);
bool HasCurves(const QPainterPath& path);

// The composition that does what the binary raster operation `rop2` (R2_BLACK 1 to R2_WHITE 16,
// anything else R2_COPYPEN) does; none for R2_NOP, which leaves everything as it is.
std::optional<QPainter::CompositionMode> Rop2Mode(int rop2);

// The system's hatch `hatch` as its tile of eight pixels square, laid from the surface's corner.
QImage HatchTile(int hatch, QRgb colour, std::optional<QRgb> background);

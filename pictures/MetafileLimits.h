// SPDX-License-Identifier: MIT
#pragma once
// What playing a metafile may take, shared by the canvas and its concerns: the limits on what a
// file may ask for, where a shape is off any surface, and what the toolkit's flattening of a
// curve costs.
#include "PictureMemory.h"
#include "WorkMeter.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cstddef>

// Ends the picture: a record that does not fit the file, counts that do not fit the record, or
// work past the limits below.
struct EndOfPicture {};

// Playing a metafile takes time in proportion to its size: past any of these the rest of the
// picture is not drawn (or, for saved states, a save is ignored and the drawing goes on).
inline constexpr std::size_t kMaxSavedStates = 1024;
// A clip of more rectangles than this stands as its bounding rectangle, so that combining and
// applying clips costs no more than a fixed amount per record.
inline constexpr int kMaxClipRects = 1024;
inline constexpr std::size_t kMaxPointsPerCall = 16'384;
inline constexpr std::size_t kMaxPointsPerPicture = 262'144;
inline constexpr std::size_t kMaxTextPerCall = 4'096;      // characters
inline constexpr std::size_t kMaxTextPerPicture = 65'536;  // characters
// Drawing work is paid for from the picture's WorkMeter (WorkMeter.h), one for each drawing of
// it, however large the surface: the pixels a shape covers within the surface plus, for each
// edge of a path or line, the rows of the surface it spans; the points a curve is flattened
// into, before it is; regions by their rows and rectangles; fonts as they are made; every pixel
// of a bitmap decoded in a record. Past the meter the rest of the picture is not drawn.
// A picture may make this many distinct fonts (charts use a handful, clip art a few dozen).
inline constexpr std::size_t kMaxFonts = 1024;
// Text up to this many pixels a character is drawn from the face's own raster (GlyphRaster.h).
inline constexpr int kMaxRasterPixels = 64;
// An open path holds at most this many elements (its points and curves' control points), and
// no shape or path is flattened into more points than this.
inline constexpr std::size_t kMaxPathElements = std::size_t{1} << 20;
inline constexpr double kMaxFlattenedPoints = double(1 << 21);
// A dashed line is cut into at most this many dashes (the toolkit holds them all at once).
inline constexpr double kMaxDashes = double(1 << 16);

// Whether every point of `poly` (on the surface) lies where a sane file could put one: beyond it
// a shape is off any surface, and its corners could run past what a pixel position holds.
bool Sane(const QPolygonF& poly);
// Pays for flattening `path`'s curves, before they are, and leases the memory of the points it
// may make (held while the flattened points are); EndOfPicture past kMaxFlattenedPoints.
MemoryLease SpendFlattening(WorkMeter& meter, const QPainterPath& path);

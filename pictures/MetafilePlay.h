// SPDX-License-Identifier: MIT
#pragma once
// The records of both metafile formats, each read beside what it does: every concern of the
// canvas reads its own records and acts on them. Each function answers whether the record was
// one of its own. A record cut short ends the picture (EndOfPicture).
#include "MetafileRecords.h"

class MetafileCanvas;
class MetafileRecord;

// Mapping, modes and colours, saved states, the world transform, and the object table
// (MetafileCanvas.cpp).
bool PlayEmfState(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r);
bool PlayWmfState(MetafileCanvas& canvas, WmfRecord type, MetafileRecord& r);
// Lines, polygons, curves, rectangles, ellipses, arcs and pixels (MetafileShapes.cpp).
bool PlayEmfShapes(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r);
bool PlayWmfShapes(MetafileCanvas& canvas, WmfRecord type, MetafileRecord& r);
// Paths, built and then filled or stroked (MetafileShapes.cpp); the Windows metafile has none.
bool PlayEmfPaths(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r);
// Clipping (MetafileClip.cpp).
bool PlayEmfClip(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r);
bool PlayWmfClip(MetafileCanvas& canvas, WmfRecord type, MetafileRecord& r);
// Fonts and text (MetafileText.cpp).
bool PlayEmfText(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r);
bool PlayWmfText(MetafileCanvas& canvas, WmfRecord type, MetafileRecord& r);
// Bitmaps, blits and pattern brushes (MetafileBitmaps.cpp).
bool PlayEmfBitmaps(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r);
bool PlayWmfBitmaps(MetafileCanvas& canvas, WmfRecord type, MetafileRecord& r);

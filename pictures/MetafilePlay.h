// SPDX-License-Identifier: MIT
#pragma once
// The records of both metafile formats, each read beside what it does: every concern of the
// canvas reads its own records and acts on them. Each function answers whether the record was
// one of its own. A record cut short ends the picture (EndOfPicture).
#include "MetafileRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class MetafileCanvas;
class MetafileRecord;

// How a format frames its records, for the one loop both players walk (MetafilePlay.cpp).
struct RecordFormat {
    std::size_t headBytes;  // a record's head: its kind and its size
    // A record's kind and size in bytes from its head, with `left` bytes of the file from the
    // record's start; none when no record of that size fits there.
    struct Framed {
        std::uint32_t kind;
        std::size_t size;
    };
    std::optional<Framed> (*frame)(MetafileRecord& head, std::size_t left);
    // One record, read past its head; false ends the picture.
    bool (*play)(MetafileCanvas& canvas, std::uint32_t kind, MetafileRecord& r);
};
// Walks the records from `at` in order, each paid for before it is played. The picture ends at
// a record that does not fit the file, at the format's end record, past the limits and when the
// meter is spent.
void PlayRecords(MetafileCanvas& canvas, const std::string& data, std::size_t at, const RecordFormat& format);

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

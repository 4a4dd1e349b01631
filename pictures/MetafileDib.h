// SPDX-License-Identifier: MIT
#pragma once
// A record's bitmap: where its parts lie in the file, what its header says, and its pixels
// (MetafileDib.cpp); the bitmaps, blits and pattern brushes drawn from it are MetafileBitmaps.cpp.
#include "MetafileCanvas.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace metafile_dib {

// What a DIB's header says of it.
struct DibFacts {
    std::uint32_t headerSize = 0, compression = 0, coloursUsed = 0;
    std::int32_t width = 0, height = 0;
    int bitsPerPixel = 0;
};

inline constexpr std::uint32_t kJpeg = 4, kPng = 5;
inline constexpr int kMaxPatternSide = 256;  // patterns are a few pixels; a larger one is not a pattern

bool ReadFacts(const DibRef& dib, DibFacts& facts);
// Where the bits of a DIB lie: where the record puts them, or right after the colour table.
std::pair<std::size_t, std::size_t> Bits(const DibRef& dib, const DibFacts& facts);
// A DIB's pixels. Its bits may be a whole JPEG or PNG stream (compression BI_JPEG, BI_PNG), as
// office programs store the pictures in their charts. The size is taken from what will be
// decoded (the stream's own header for JPEG and PNG) before anything is: larger than `maxSide`
// on a side gives a null picture. Each pixel costs the meter a unit of work before it is
// decoded (a PNG's row by row as it is inflated, a JPEG's scans and rows as the decoder works
// through them, a JPEG met before in `jpegs` as it is copied).
LeasedImage DibPixels(const DibRef& dib, int maxSide, WorkMeter& meter, DecodedJpegs& jpegs, const DibSampling* sampling = nullptr);
// The indices of a monochrome DIB, 0 and 1, as an Indexed8 image; null when it is not one.
LeasedImage MonoIndices(const DibRef& dib);
// Whether a DIB has one bit a pixel.
bool IsMonochrome(const DibRef& dib);

// The bitmap's header and its bits, which an enhanced metafile's record keeps apart, where they
// lie in the file: the bits start at their own offset, whatever lies between the colour table
// and them.
DibRef EmfDib(const MetafileRecord& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits, std::uint32_t cbBits);
// The DIB at a Windows metafile record's read position, to the record's end: header, colour
// table, bits.
DibRef WmfDib(const MetafileRecord& r);

}  // namespace metafile_dib

// SPDX-License-Identifier: MIT
#pragma once
// Windows bitmaps (DIBs) to plain 24-bit pixels: OS/2 core, INFO, V2 to V5 headers; 1, 4, 8,
// 16, 24 and 32 bits per pixel; uncompressed, RLE8, RLE4 and bit fields; either row order.
// Run-length data must hold every row, each ended by its end-of-line (the end-of-bitmap marker
// may stand for the last one, and may be missing): rows it does not hold are data cut short.
#include "Pixels.h"

#include <string>
#include <vector>

inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";

// A whole .bmp file. EInvalidGraphic, EReadError or EOutOfMemory on what it cannot read.
LeasedImage ReadBitmapFile(const std::string& bytes);
// Which pixels of a DIB to decode, for a bitmap shrunk onto fewer pixels than it has: the
// picture's rows (counted from the top) and columns, each list in increasing order without
// repeats. The picture decoded is as wide as `columns` and as high as `rows`.
struct DibSampling {
    std::vector<int> rows, columns;
};

// A DIB without its file header, starting at `offset`, its pixels right after its colour table
// (as icons hold them). `height` is the picture's own height; the header's may be twice that
// (icons put the mask below). `pixelsEnd` limits the data read; `mask`, when given, receives the
// 1-bit AND mask after the colours (a sampled picture has none).
LeasedImage ReadDib(const std::string& bytes, std::size_t offset, std::size_t pixelsEnd, int heightOverride, LeasedImage* mask,
                    const DibSampling* sampling = nullptr);

// Where a DIB's parts lie when they lie apart, as metafile records hold them: the header with its
// colour table in [infoAt, infoEnd), the pixels in [bitsAt, bitsEnd).
struct DibPlace {
    std::size_t infoAt = 0, infoEnd = 0, bitsAt = 0, bitsEnd = 0;
};
LeasedImage ReadDib(const std::string& bytes, const DibPlace& place, const DibSampling* sampling = nullptr);

// SPDX-License-Identifier: MIT
#pragma once
// Windows bitmaps (DIBs) to plain 24-bit pixels: OS/2 core, INFO, V2 to V5 headers; 1, 4, 8,
// 16, 24 and 32 bits per pixel; uncompressed, RLE8, RLE4 and bit fields; either row order.
#include <QImage>

class MemoryLease;

#include <string>

inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";

// A whole .bmp file. EInvalidGraphic, EReadError or EOutOfMemory on what it cannot read.
// `lease`, when given, receives the pixels' share of the picture memory budget.
QImage ReadBitmapFile(const std::string& bytes, MemoryLease* lease = nullptr);
// A DIB without its file header, starting at `offset` (as icons hold them). `height` is the
// picture's own height; the header's may be twice that (icons put the mask below).
// `pixelsEnd` limits the data read; `mask`, when given, receives the 1-bit AND mask after the colours.
QImage ReadDib(const std::string& bytes, std::size_t offset, std::size_t pixelsEnd, int heightOverride,
               QImage* mask, MemoryLease* lease = nullptr);

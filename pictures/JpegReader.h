// SPDX-License-Identifier: MIT
#pragma once
// The one driver of libjpeg: the header, and the pixels at full size or sampled to a smaller
// size, with the floating-point inverse DCT, within the picture memory budget and a limit of
// scans.
#include "Pixels.h"

#include <QSize>

#include <cstddef>

inline constexpr const char* SJPEGError = "JPEG error #%d";
// A progressive picture with more scans than this is refused as damaged data: each scan walks
// the whole picture again, so a small file could otherwise keep the decoder busy for minutes.
inline constexpr int kMaxJpegScans = 500;
// Nor may its scans walk more pixels than this in all (scans times the picture's pixels): ten
// scans of a 100-megapixel photograph, or 64 of 16 megapixels, about a second of decoding.
inline constexpr double kMaxJpegScanPixels = double(1u << 30);

struct JpegHeader {
    int width = 0;
    int height = 0;
};

// EJPEG "JPEG error #%d" with the library's message code.
[[noreturn]] void RaiseJpegError(int code);
// The header; EJPEG when the library rejects it, EOutOfMemory when decoding the picture could
// never fit the budget.
JpegHeader ReadJpegHeader(const unsigned char* data, std::size_t size);
// The 24-bit pixels of a picture whose header was read: at full size, or (when `sampledTo` is
// valid) only the rows and columns a nearest-neighbour stretch to that size shows. EJPEG or
// EOutOfMemory on failure.
LeasedImage DecodeJpeg(const unsigned char* data, std::size_t size, const JpegHeader& header, const QSize& sampledTo);
// Header and full-size pixels in one: for a JPEG stream inside another format.
LeasedImage DecodeJpeg(const unsigned char* data, std::size_t size);

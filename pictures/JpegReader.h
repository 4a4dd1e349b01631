// SPDX-License-Identifier: MIT
#pragma once
// The one driver of libjpeg: the header, and the pixels at full size or sampled to a smaller
// size, with the floating-point inverse DCT, within the picture memory budget and a limit of
// scans.
#include "PictureMemory.h"

#include <QImage>
#include <QSize>

#include <string>

inline constexpr const char* SJPEGError = "JPEG error #%d";
// A progressive picture with more scans than this is refused as damaged data: each scan walks
// the whole picture again, so a small file could otherwise keep the decoder busy for minutes.
inline constexpr int kMaxJpegScans = 500;

struct JpegHeader {
    int width = 0;
    int height = 0;
};

// EJPEG "JPEG error #%d" with the library's message code.
[[noreturn]] void RaiseJpegError(int code);
// The header; EJPEG when the library rejects it, EOutOfMemory when decoding the picture could
// never fit the budget.
JpegHeader ReadJpegHeader(const std::string& bytes);
// The 24-bit pixels of a picture whose header was read: at full size, or (when `sampledTo` is
// valid) only the rows and columns a nearest-neighbour stretch to that size shows. `lease`
// receives the pixels' share of the budget. EJPEG or EOutOfMemory on failure.
QImage DecodeJpeg(const std::string& bytes, const JpegHeader& header, const QSize& sampledTo, MemoryLease& lease);
// Header and full-size pixels in one: for a JPEG stream inside another format.
QImage DecodeJpeg(const std::string& bytes, MemoryLease& lease);

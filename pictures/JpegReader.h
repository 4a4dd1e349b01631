// SPDX-License-Identifier: MIT
#pragma once
// The one driver of libjpeg: the header, and the pixels at full size or sampled to a smaller
// size, with the floating-point inverse DCT, within the picture memory budget and a work meter
// that the decoder pays as it goes, through its own progress hook.
#include "Pixels.h"
#include "WorkMeter.h"

#include <QSize>

#include <cstddef>

inline constexpr const char* SJPEGError = "JPEG error #%d";
// Each scan walks the whole picture again, so a small file could keep the decoder busy for
// minutes: the meter pays for every pass. This many scans are refused as damaged data whatever
// the meter says, a last guard.
inline constexpr int kMaxJpegScans = 100'000;

struct JpegHeader {
    int width = 0;
    int height = 0;
};

// EJPEG "JPEG error #%d" with the library's message code.
[[noreturn]] void RaiseJpegError(int code);
// EJPEG for a picture whose decoding the meter ended: the library's code for a progression of
// scans it cannot follow, as a picture that repeats its scans without end is.
[[noreturn]] void RaiseJpegTooMuchWork();
// The header; EJPEG when the library rejects it, EOutOfMemory when decoding the picture could
// never fit the budget.
JpegHeader ReadJpegHeader(const unsigned char* data, std::size_t size);
// The 24-bit pixels of a picture whose header was read: at full size, or (when `sampledTo` is
// valid) only the rows and columns a nearest-neighbour stretch to that size shows. EJPEG or
// EOutOfMemory on failure. `meter` is charged before each pass of a scan over the picture and
// each row put out; WorkSpent when it is spent, the decoding given up.
LeasedImage DecodeJpeg(const unsigned char* data, std::size_t size, const JpegHeader& header, const QSize& sampledTo, WorkMeter& meter);
// Header and full-size pixels in one: for a JPEG stream inside another format, on its meter.
LeasedImage DecodeJpeg(const unsigned char* data, std::size_t size, WorkMeter& meter);
// What decoding a picture of this header may take beside the meter (work_cost::kJpegOwnScans).
double JpegOwnWork(const JpegHeader& header);

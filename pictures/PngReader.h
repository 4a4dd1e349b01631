// SPDX-License-Identifier: MIT
#pragma once
// PNG streams, as icons and metafile bitmaps hold them, through libpng.
#include "Pixels.h"
#include "codes/Exception.h"
#include "WorkMeter.h"

#include <cstddef>

// A PNG stream is only ever read inside an icon or a metafile's bitmap: a damaged one is
// reported as a damaged icon.
inline constexpr const char* SInvalidIcon = "Icon image is not valid";

// A PNG stream's pixels as RGBA with straight alpha, decoded straight into the picture that
// keeps them, within the picture memory budget; EInvalidGraphic when it cannot be read. Every
// row is paid for from `meter` before it is inflated; rows past a spent meter stay transparent,
// and a picture the meter cannot even make is null.
// Only the chunks that make the pixels are read: text, profiles and the like are passed over.
LeasedImage DecodePng(const unsigned char* data, std::size_t size, WorkMeter& meter);
// Its width and height from its header, without decoding it; false when it has none.
bool PngSize(const unsigned char* data, std::size_t size, int& width, int& height);

// SPDX-License-Identifier: MIT
#include "BitmapGraphic.h"

#include "BitmapReader.h"

TBitmap::TBitmap(QImage pixels) : pixels_(std::move(pixels)) {
    if (pixels_.format() != QImage::Format_RGB32 && pixels_.format() != QImage::Format_RGB888)
        pixels_ = pixels_.convertToFormat(QImage::Format_RGB32);
}

void TBitmap::LoadFromBytes(std::string bytes) {
    MemoryLease lease;
    pixels_ = ReadBitmapFile(bytes, &lease);
    lease_ = std::move(lease);
}

void TBitmap::Draw(QImage& surface, const TRect& dest, bool stretch) { DrawPixels(pixels_, surface, dest, stretch); }

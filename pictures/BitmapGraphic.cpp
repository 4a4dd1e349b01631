// SPDX-License-Identifier: MIT
#include "BitmapGraphic.h"

#include "BitmapReader.h"

// Decodes at loading; if the reader throws, the assignment never runs and the old pixels remain.
void TBitmap::LoadFromBytes(std::string bytes) { pixels_ = ReadBitmapFile(bytes); }

void TBitmap::Draw(QImage& surface, const TRect& dest, bool stretch) { DrawPixels(pixels_.Image(), surface, dest, stretch); }

// SPDX-License-Identifier: MIT
#pragma once
// Bitmap pictures: a .bmp file's pixels, read at loading.
#include "Graphic.h"
#include "Pixels.h"

class TBitmap : public TGraphic {
public:
    int Width() const override { return pixels_.Width(); }
    int Height() const override { return pixels_.Height(); }
    void Draw(QImage& surface, const TRect& dest, bool stretch) override;
    void LoadFromBytes(std::string bytes) override;
    void HoldFileBytes(MemoryLease) override {}  // the bytes are gone once the pixels are read
    const QImage& Pixels() const { return pixels_.Image(); }

private:
    LeasedImage pixels_;
};

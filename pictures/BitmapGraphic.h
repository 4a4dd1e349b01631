// SPDX-License-Identifier: MIT
#pragma once
// Bitmap pictures: a .bmp file's pixels, read at loading.
#include "Graphic.h"

class TBitmap : public TGraphic {
public:
    TBitmap() = default;
    explicit TBitmap(QImage pixels);
    int Width() const override { return pixels_.width(); }
    int Height() const override { return pixels_.height(); }
    void Draw(QImage& surface, const TRect& dest, bool stretch) override;
    void LoadFromBytes(std::string bytes) override;
    void HoldFileBytes(MemoryLease) override {}  // the bytes are gone once the pixels are read
    const QImage& Pixels() const { return pixels_; }

private:
    QImage pixels_;
    MemoryLease lease_;
};

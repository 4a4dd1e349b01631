// SPDX-License-Identifier: MIT
#pragma once
// Icon files: the directory is read at loading, the picture at the standard icon size (or the
// nearest) at the first drawing, its AND mask or alpha letting the background show through.
#include "Graphic.h"
#include "Pixels.h"
#include "PngReader.h"

#include <string>

inline constexpr int kStandardIconSize = 32;

class TIcon : public TGraphic {
public:
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void LoadFromBytes(std::string bytes) override;
    // In the picture area: the standard icon size at the top-left corner, never stretched
    // (stretch on); at its own size otherwise.
    void Draw(QImage& surface, const TRect& dest, bool stretch) override;
    // Scaled to fill `dest`.
    void DrawPreview(QImage& surface, const TRect& dest) override;
    bool StoppedByMeter() const override { return stoppedByMeter_; }
    double WorkDone() const override { return workDone_; }

private:
    void Decode();
    void DrawScaled(QImage& surface, const TRect& dest, int w, int h) const;
    std::string data_;
    std::size_t offset_ = 0;
    std::size_t size_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool decodeTried_ = false;
    bool stoppedByMeter_ = false;  // the picture's decoding
    double workDone_ = 0;
    LeasedImage pixels_;  // RGBA, straight alpha: 0 where the background shows through
};

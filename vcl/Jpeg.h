// SPDX-License-Identifier: MIT
#pragma once
// JPEG pictures through libjpeg: the header at loading, the pixels at the first drawing.
#include "Graphics.h"

#include <QSize>

#include <string>

inline constexpr const char* SJPEGError = "JPEG error #%d";
// A progressive picture with more scans than this is refused as damaged data: each scan walks
// the whole picture again, so a small file could otherwise keep the decoder busy for minutes.
inline constexpr int kMaxJpegScans = 500;

class TJPEGImage : public TGraphic {
public:
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // Keeps the bytes and reads the header; EJPEG when the library rejects it, EOutOfMemory when
    // decoding it could not fit the picture memory budget.
    void LoadFromBytes(std::string bytes) override;
    // Decodes on first use; an error there is raised once, later drawings show nothing. Stretched
    // over an area smaller than the picture, only the rows and columns shown are kept.
    void Draw(QImage& surface, const TRect& dest, bool stretch) override;
    // The decoded 24-bit pixels at full size; decodes on first use.
    const QImage& Bitmap();

private:
    // Runs the decoder once; the first failure is raised, later calls return false.
    bool Decode(QImage& target, MemoryLease& lease, const QSize& sampledTo);
    std::string data_;
    int width_ = 0;
    int height_ = 0;
    bool decodeTried_ = false;
    bool failed_ = false;
    QImage full_;
    MemoryLease fullLease_;
    QImage sampled_;  // what a stretched drawing at sampled_.size() shows, pixel for pixel
    MemoryLease sampledLease_;
};

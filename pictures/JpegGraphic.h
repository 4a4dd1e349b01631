// SPDX-License-Identifier: MIT
#pragma once
// JPEG pictures through libjpeg: the header at loading, the pixels at the first drawing.
#include "Graphic.h"
#include "JpegReader.h"

#include <QSize>

#include <future>
#include <string>

class TJPEGImage : public TGraphic {
public:
    int Width() const override { return header_.width; }
    int Height() const override { return header_.height; }
    // Keeps the bytes and reads the header; EJPEG when the library rejects it, EOutOfMemory when
    // decoding it could not fit the picture memory budget.
    void LoadFromBytes(std::string bytes) override;
    // Decodes on first use; an error there is raised once, later drawings show nothing. Stretched
    // over an area smaller than the picture, only the rows and columns shown are kept.
    void Draw(QImage& surface, const TRect& dest, bool stretch) override;
    // The decoded 24-bit pixels at full size; decodes on first use.
    const QImage& Bitmap();
    void DecodeAhead(const QSize& area) override;

private:
    // The decoding started ahead, taken as the drawing's own where it was for `area`, else let go.
    void TakeAhead(const QSize& area);
    // Runs the decoder once; the first failure is raised, later calls return false.
    bool Decode(LeasedImage& target, const QSize& sampledTo);
    LeasedImage DecodeOnItsMeter(const QSize& sampledTo) const;
    // Whether a stretched drawing over `area` keeps only the rows and columns it shows.
    bool Samples(const QSize& area) const;
    const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(data_.data()); }
    std::string data_;
    JpegHeader header_;
    bool decodeTried_ = false;
    bool failed_ = false;
    LeasedImage full_;
    LeasedImage sampled_;  // what a stretched drawing at its size shows, pixel for pixel
    std::future<LeasedImage> ahead_;  // reads data_ and header_, which stay as they are until it is taken
    QSize aheadArea_;
};

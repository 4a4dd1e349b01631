// SPDX-License-Identifier: MIT
#pragma once
// The one way the pictures layer makes pixels.
//
// Every pixel buffer here (decoded bitmaps, PNG and JPEG pictures, patterns, blend and
// raster-operation copies, conversions, the object table's images, the band a picture is drawn
// into at its own size) is a LeasedImage: its bytes are leased from the picture memory budget
// before they are allocated, and go back to it with the LeasedImage. A QImage constructed,
// converted or copied in pictures/ in any other way is a fault; searching pictures/ for
// "QImage(", "convertToFormat" and ".copy(" finds them (only Pixels.cpp may hold them). A
// LeasedImage is not shared: where several owners need one, they share the LeasedImage itself.
#include "PictureMemory.h"

#include <QImage>

class LeasedImage {
public:
    LeasedImage() = default;
    // width x height pixels of `format`, not initialised; EOutOfMemory when the lease does not
    // fit the budget or the toolkit cannot allocate it.
    LeasedImage(int width, int height, QImage::Format format);
    // `source` in `format` (a copy of its own even where the format is the same).
    static LeasedImage Converted(const QImage& source, QImage::Format format);
    LeasedImage(LeasedImage&&) noexcept = default;
    LeasedImage& operator=(LeasedImage&&) noexcept = default;
    LeasedImage(const LeasedImage&) = delete;
    LeasedImage& operator=(const LeasedImage&) = delete;

    const QImage& Image() const { return image_; }
    // Writable pixels: the buffer is this object's alone, so writing never copies it.
    QImage& Pixels() { return image_; }
    bool IsNull() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // Bytes a picture of this size and format leases.
    static std::size_t BytesFor(int width, int height, QImage::Format format);

private:
    MemoryLease lease_;  // before the image: taken first, given back last
    QImage image_;
};

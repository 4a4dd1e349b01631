// SPDX-License-Identifier: MIT
#include "Pixels.h"

#include <algorithm>

// Leases the bytes of a picture before its pixels are made, for new and converted images alike.
// The size counts whole bytes per pixel, so a 1-bit format counts 1 byte, and negative sides count
// as 0.
std::size_t LeasedImage::BytesFor(int width, int height, QImage::Format format) {
    const std::size_t bytesPerPixel = (static_cast<std::size_t>(QImage::toPixelFormat(format).bitsPerPixel()) + 7) / 8;
    return picture_memory::Bytes(static_cast<std::size_t>(std::max(width, 0)), static_cast<std::size_t>(std::max(height, 0)), bytesPerPixel);
}

LeasedImage::LeasedImage(int width, int height, QImage::Format format) : lease_(BytesFor(width, height, format)) {
    image_ = QImage(width, height, format);
    // An image without area is null by nature; only a null one with positive sides means that
    // allocation failed.
    if (image_.isNull() && width > 0 && height > 0) throw EOutOfMemory(SOutOfMemory);
}

LeasedImage LeasedImage::Converted(const QImage& source, QImage::Format format) {
    LeasedImage out;
    out.lease_ = MemoryLease(BytesFor(source.width(), source.height(), format));
    out.image_ = source.convertToFormat(format);
    if (out.image_.format() == source.format()) out.image_.detach();  // its own buffer, as leased
    if (out.image_.isNull() && !source.isNull()) throw EOutOfMemory(SOutOfMemory);
    return out;
}

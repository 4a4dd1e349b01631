// SPDX-License-Identifier: MIT
#include "DecodedJpegs.h"

#include <functional>

LeasedImage DecodedJpegs::Copy(std::string_view bits, WorkMeter& meter) const {
    const std::size_t hash = std::hash<std::string_view>{}(bits);
    for (const Entry& e : entries_) {
        if (e.hash != hash || e.bits != bits) continue;
        meter.Charge(static_cast<double>(e.image.Width()) * e.image.Height() * work_cost::kCopiedPixel);
        return LeasedImage::Converted(e.image.Image(), e.image.Image().format());
    }
    return {};
}

void DecodedJpegs::Keep(std::string_view bits, const LeasedImage& image) {
    if (image.IsNull()) return;
    if (entries_.size() == kKept) entries_.erase(entries_.begin());
    // Kept only where a copy fits the budget beside what the drawing holds: keeping is no reason
    // for a picture to fail.
    if (!picture_memory::Fits(LeasedImage::BytesFor(image.Width(), image.Height(), image.Image().format()))) return;
    try {
        entries_.push_back({std::hash<std::string_view>{}(bits), bits, LeasedImage::Converted(image.Image(), image.Image().format())});
    } catch (const EOutOfMemory&) {
    }
}

// SPDX-License-Identifier: MIT
#pragma once
// JPEG streams a metafile's drawing has decoded, kept for the same bits met again.
#include "Pixels.h"
#include "WorkMeter.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The JPEG streams a drawing has decoded, by their bytes, so that the same bits met again (one
// picture in record after record) are decoded once: the last few, each held under its lease.
class DecodedJpegs {
public:
    // A copy of the picture decoded from `bits` earlier in this drawing, its copying paid to
    // `meter`; null when there is none.
    LeasedImage Copy(std::string_view bits, WorkMeter& meter) const;
    void Keep(std::string_view bits, const LeasedImage& image);

private:
    struct Entry {
        std::size_t hash;
        std::string_view bits;  // in the file's bytes, which outlive the drawing
        LeasedImage image;
    };
    static constexpr std::size_t kKept = 4;
    std::vector<Entry> entries_;  // the newest last
};

// SPDX-License-Identifier: MIT
// A record's bitmap: where its parts lie in the file, what its header says, and its pixels.
#include "MetafileDib.h"

#include "JpegReader.h"
#include "PngReader.h"

#include <algorithm>
#include <cstring>

namespace metafile_dib {

// [MS-WMF] 2.2.2.9 DeviceIndependentBitmap: a 2.2.2.2 BitmapCoreHeader (12 bytes) or a
// 2.2.2.3 BitmapInfoHeader (or a later header that begins as it does).
bool ReadFacts(const DibRef& dib, DibFacts& facts) {
    const std::string& bytes = *dib.bytes;
    const std::size_t at = dib.place.infoAt, end = dib.place.infoEnd;
    // The order matters: `at` is known not to pass `end` before the unsigned subtraction, which
    // would otherwise wrap to a huge length and let a short header through.
    if (end > bytes.size() || at > end || end - at < 12) return false;
    // Copies four bytes, since the header may start at any offset, aligned or not. It checks no
    // bounds itself: each length test must come before the reads it covers.
    const auto u32 = [&](std::size_t i) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at + i, 4);
        return v;
    };
    facts.headerSize = u32(0);
    if (facts.headerSize == 12) {  // OS/2 core header
        // Width and height are 16 bits each here, so one read at 4 holds both: width in the low
        // half, height in the high half, signed so that a negative one survives.
        facts.width = static_cast<std::uint16_t>(u32(4));
        facts.height = static_cast<std::int16_t>(u32(4) >> 16);
        facts.bitsPerPixel = static_cast<std::uint16_t>(u32(8) >> 16);
        return true;
    }
    if (end - at < 16) return false;
    facts.width = static_cast<std::int32_t>(u32(4));
    facts.height = static_cast<std::int32_t>(u32(8));
    facts.bitsPerPixel = static_cast<std::uint16_t>(u32(12) >> 16);
    // The read at 32 ends at byte 36. A shorter header leaves both fields at zero, so it counts as
    // uncompressed with no colours stated.
    if (end - at >= 36) {
        facts.compression = u32(16);
        facts.coloursUsed = u32(32);
    }
    return true;
}

std::pair<std::size_t, std::size_t> Bits(const DibRef& dib, const DibFacts& facts) {
    if (!dib.bitsFollowTable) return {dib.place.bitsAt, dib.place.bitsEnd};
    // Held to the record's end, so a header size that runs past it gives an empty range, not a
    // start beyond the end. With a 40-byte header and 2 colours the bits start 48 bytes after
    // `infoAt`.
    const std::size_t start = std::min<std::size_t>(dib.place.bitsEnd, dib.place.infoAt + std::size_t{facts.headerSize} + 4 * std::size_t{std::min(facts.coloursUsed, 256u)});
    return {start, dib.place.bitsEnd};
}

LeasedImage DibPixels(const DibRef& dib, int maxSide, WorkMeter& meter, DecodedJpegs& jpegs, const DibSampling* sampling) {
    const auto spend = [&](double pixels) { meter.Charge(std::max(pixels, 1.0) * work_cost::kPixel); };
    DibFacts facts;
    // Only a header of 40 bytes or more can name a JPEG or PNG stream; anything else goes on to
    // the plain reader below.
    const bool known = ReadFacts(dib, facts) && facts.headerSize >= 40;
    const auto [bitsAt, bitsEnd] = Bits(dib, facts);
    const auto* bits = reinterpret_cast<const unsigned char*>(dib.bytes->data()) + std::min(bitsAt, dib.bytes->size());
    // A range that is empty, reversed or past the file counts as no bits at all.
    const std::size_t bitsSize = bitsEnd > bitsAt && bitsEnd <= dib.bytes->size() ? bitsEnd - bitsAt : 0;
    const auto allow = [&](long long width, long long height) {
        width = std::abs(width);
        height = std::abs(height);
        // Refused before the charge, so an oversized picture costs nothing here.
        if (width > maxSide || height > maxSide) return false;
        spend(static_cast<double>(width) * static_cast<double>(height));
        return true;
    };
    if (known && facts.compression == kPng) {
        int width = 0, height = 0;
        // Only the size is tested: the meter goes to the decoder, which charges for the rows
        // itself.
        if (PngSize(bits, bitsSize, width, height) && (std::abs(width) > maxSide || std::abs(height) > maxSide)) return {};
        return DecodePng(bits, bitsSize, meter);
    }
    if (known && facts.compression == kJpeg) {
        if (bitsSize > 0) {
            const JpegHeader header = ReadJpegHeader(bits, bitsSize);
            if (!allow(header.width, header.height)) return {};
        }
        // The key is the stream's own bytes, not its offset, so the same picture held by several
        // records can be found again.
        const std::string_view key(reinterpret_cast<const char*>(bits), bitsSize);
        if (LeasedImage seen = jpegs.Copy(key, meter); !seen.IsNull()) return seen;
        LeasedImage decoded = DecodeJpeg(bits, bitsSize, meter);
        jpegs.Keep(key, decoded);
        return decoded;
    }
    // Widened first, because the absolute value of -2147483648 does not fit in 32 bits.
    if (std::abs(static_cast<long long>(facts.width)) > maxSide || std::abs(static_cast<long long>(facts.height)) > maxSide) return {};
    // Run-length data is walked whole, sampled or not.
    if (facts.compression == 1 || facts.compression == 2) spend(static_cast<double>(bitsSize));
    // A sampled picture pays for what is kept: 50 rows by 100 columns cost 5000 pixels, however
    // large the source.
    if (sampling != nullptr) spend(static_cast<double>(sampling->rows.size()) * static_cast<double>(sampling->columns.size()));
    else allow(facts.width, facts.height);
    // `WmfDib` sets no `bitsAt`, so the reader gets the header's start and the record's end
    // instead.
    if (dib.bitsFollowTable) return ReadDib(*dib.bytes, dib.place.infoAt, dib.place.bitsEnd, 0, nullptr, sampling);
    return ReadDib(*dib.bytes, dib.place, sampling);
}

LeasedImage MonoIndices(const DibRef& dib) {
    DibFacts facts;
    // The 12-byte core header is turned away here, though `IsMonochrome` accepts it.
    if (!ReadFacts(dib, facts) || facts.headerSize < 16) return {};
    const std::int32_t width = facts.width, height = facts.height;
    // Both signs of the height are bounded before `std::abs` and the size arithmetic below, which
    // therefore cannot overflow.
    if (facts.bitsPerPixel != 1 || width <= 0 || width > kMaxPatternSide || height == 0 || height < -kMaxPatternSide || height > kMaxPatternSide)
        return {};
    const auto [bitsAt, bitsEnd] = Bits(dib, facts);
    const int rows = std::abs(height);
    // Rows are padded to whole 32-bit words: a width of 32 takes 4 bytes, 33 takes 8.
    const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    if (bitsEnd > dib.bytes->size() || bitsAt > bitsEnd || bitsEnd - bitsAt < stride * static_cast<std::size_t>(rows)) return {};
    LeasedImage indices(width, rows, QImage::Format_Indexed8);
    QImage& image = indices.Pixels();
    image.setColorCount(2);
    for (int row = 0; row < rows; ++row) {
        const int y = height > 0 ? rows - 1 - row : row;  // bottom-up unless the height is negative
        const auto* line = reinterpret_cast<const unsigned char*>(dib.bytes->data()) + bitsAt + stride * static_cast<std::size_t>(row);
        uchar* out = image.scanLine(y);
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5. Padding
        // bits past the width are never read.
        for (int x = 0; x < width; ++x) out[x] = static_cast<uchar>((line[x / 8] >> (7 - x % 8)) & 1);
    }
    return indices;
}

DibRef EmfDib(const MetafileRecord& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits, std::uint32_t cbBits) {
    DibRef dib;
    // Points into the record's file bytes without copying, so the result must not outlive them.
    dib.bytes = &r.FileBytes();
    dib.place.infoAt = r.InFile(offBmi, cbBmi);
    dib.place.infoEnd = dib.place.infoAt + cbBmi;
    dib.place.bitsAt = r.InFile(offBits, cbBits);
    dib.place.bitsEnd = dib.place.bitsAt + cbBits;
    return dib;
}

bool IsMonochrome(const DibRef& dib) {
    const std::string& b = *dib.bytes;
    const std::size_t at = dib.place.infoAt;
    // The bit count's last byte is at 15 in the longer header, hence 16 bytes before any is read.
    if (dib.place.infoEnd < at + 16 || dib.place.infoEnd > b.size()) return false;
    const std::uint32_t headerSize = static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
    const std::size_t bitCountAt = at + (headerSize == 12 ? 10 : 14);
    return (static_cast<unsigned char>(b[bitCountAt]) | (static_cast<unsigned char>(b[bitCountAt + 1]) << 8)) == 1;
}

DibRef WmfDib(const MetafileRecord& r) {
    DibRef dib;
    dib.bytes = &r.FileBytes();
    dib.place.infoAt = r.InFile(r.Pos(), r.Size() - r.Pos());
    // Header, table and bits share one end; `Bits` works out where the last of them begin.
    dib.place.infoEnd = dib.place.bitsEnd = dib.place.infoAt + (r.Size() - r.Pos());
    dib.bitsFollowTable = true;
    return dib;
}

}  // namespace metafile_dib

// SPDX-License-Identifier: MIT
#include "IconGraphic.h"

#include "BitmapReader.h"
#include "ByteReader.h"
#include "PictureMemory.h"
#include "PngReader.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Reads an icon file in two stages. LoadFromBytes keeps the bytes and walks the directory to
// choose one entry, noting its size and place; the first drawing decodes that entry, a PNG or a
// DIB with its mask, into pixels that later drawings reuse. Draw and DrawPreview both end in
// DrawScaled, which blends over what the surface already holds. The decoding is marked as tried
// before it starts, so its error is raised once and later drawings leave the surface as it was.
[[noreturn]] void Invalid() { throw EInvalidGraphic(SInvalidIcon); }

// A DIB's colours and the transparency of its mask or alpha, as RGBA with straight alpha.
LeasedImage Combined(const QImage& colours, const QImage& transparency) {
    LeasedImage combined(colours.width(), colours.height(), QImage::Format_RGBA8888);
    QImage& pixels = combined.Pixels();
    for (int y = 0; y < colours.height(); ++y) {
        const uchar* c = colours.constScanLine(y);
        const uchar* t = transparency.isNull() ? nullptr : transparency.constScanLine(y);
        uchar* out = pixels.scanLine(y);
        for (int x = 0; x < colours.width(); ++x) {
            out[4 * x] = c[3 * x];
            out[4 * x + 1] = c[3 * x + 1];
            out[4 * x + 2] = c[3 * x + 2];
            // The transparency counts the other way round from alpha: 255 there becomes 0 here.
            // Without any, the picture is opaque.
            out[4 * x + 3] = static_cast<uchar>(t != nullptr ? 255 - t[x] : 255);
        }
    }
    return combined;
}

}  // namespace

void TIcon::LoadFromBytes(std::string bytes) {
    data_ = std::move(bytes);
    // Makes the next drawing decode the new bytes instead of showing the old picture.
    decodeTried_ = false;
    pixels_ = LeasedImage();
    ByteReader in(data_);
    in.U16();  // reserved
    const std::uint16_t type = in.U16();
    if (type != 0 && type != 1) Invalid();
    const std::uint16_t count = in.U16();
    if (count == 0) Invalid();
    // The entry at the standard size, or the nearest; among equals the one with most colours.
    long best = -1;
    int bestBits = -1;
    for (std::uint16_t i = 0; i < count; ++i) {
        const int w = in.U8(), h = in.U8();
        in.Skip(4);  // colour count, reserved, planes
        const int bits = in.U16();
        const std::uint32_t bytesInRes = in.U32(), offset = in.U32();
        // A byte cannot hold 256, so the directory writes it as 0.
        const int width = w == 0 ? 256 : w, height = h == 0 ? 256 : h;
        // Entries of 48 x 48 and 16 x 16 are both 32 away, so the deeper one wins; at equal depth
        // the earlier one stays.
        const long distance = std::labs(width - kStandardIconSize) + std::labs(height - kStandardIconSize);
        if (best < 0 || distance < best || (distance == best && bits > bestBits)) {
            best = distance;
            bestBits = bits;
            width_ = width;
            height_ = height;
            offset_ = offset;
            size_ = bytesInRes;
        }
    }
}

void TIcon::Decode() {
    decodeTried_ = true;
    // The directory's offset and size are first checked here, at drawing. The subtraction below
    // relies on the offset being inside the data.
    if (offset_ >= data_.size() || size_ == 0) throw EReadError(SReadError);
    // An entry that claims more than is left is cut at the end of the data: 500 bytes at offset
    // 900 of 1000 end at 1000. Comparing with the remainder avoids a sum that could wrap.
    const std::size_t end = size_ > data_.size() - offset_ ? data_.size() : offset_ + size_;
    const auto* at = reinterpret_cast<const unsigned char*>(data_.data()) + offset_;
    if (end - offset_ >= 8 && std::memcmp(at, "\x89PNG\r\n\x1A\n", 8) == 0) {
        WorkMeter meter;
        pixels_ = DecodePng(at, end - offset_, meter);
        stoppedByMeter_ = meter.Exhausted();
        workDone_ = meter.Spent();
        return;
    }
    try {
        // The DIB's header counts the colours and the mask below them: half its height is the picture.
        ByteReader in(data_, offset_);
        in.Skip(8);
        const std::int32_t height = in.I32();
        // INT32_MIN has no positive counterpart for abs. A height of 64 or -64 asks for 32 rows,
        // and 0 still asks for one.
        const int dibHeight = height == INT32_MIN ? 0 : std::abs(height);
        LeasedImage transparency;
        const LeasedImage colours = ReadDib(data_, offset_, end, std::max(dibHeight / 2, 1), &transparency);
        pixels_ = Combined(colours.Image(), transparency.Image());
    } catch (const EInvalidGraphic&) {
        Invalid();
    }
}

void TIcon::Draw(QImage& surface, const TRect& dest, bool stretch) {
    if (!decodeTried_) Decode();
    if (pixels_.IsNull()) return;
    DrawScaled(surface, dest, stretch ? kStandardIconSize : pixels_.Width(), stretch ? kStandardIconSize : pixels_.Height());
}

void TIcon::DrawPreview(QImage& surface, const TRect& dest) {
    if (!decodeTried_) Decode();
    if (pixels_.IsNull()) return;
    DrawScaled(surface, dest, dest.Right - dest.Left, dest.Bottom - dest.Top);
}

void TIcon::DrawScaled(QImage& surface, const TRect& dest, int w, int h) const {
    // Also keeps the divisions by w and h below from dividing by zero.
    if (w <= 0 || h <= 0) return;
    const QImage& pixels = pixels_.Image();
    const int y0 = std::max(dest.Top, 0), y1 = static_cast<int>(std::min<long long>(static_cast<long long>(dest.Top) + h, surface.height()));
    const int x0 = std::max(dest.Left, 0), x1 = static_cast<int>(std::min<long long>(static_cast<long long>(dest.Left) + w, surface.width()));
    for (int ty = y0; ty < y1; ++ty) {
        const int sy = static_cast<int>(static_cast<long long>(ty - dest.Top) * pixels.height() / h);
        const uchar* src = pixels.constScanLine(sy);
        auto* out = reinterpret_cast<QRgb*>(surface.scanLine(ty));
        for (int tx = x0; tx < x1; ++tx) {
            const uchar* p = src + 4 * (static_cast<long long>(tx - dest.Left) * pixels.width() / w);
            const int see = 255 - p[3];  // how much of the background shows
            const QRgb under = out[tx];
            // The 127 rounds to nearest: 200 over 100 at alpha 128 gives 38427 / 255, so 150.
            // Alpha 255 yields the icon's value exactly, and alpha 0 the background's.
            const auto mix = [&](int fore, int back) { return (fore * (255 - see) + back * see + 127) / 255; };
            out[tx] = qRgb(mix(p[0], qRed(under)), mix(p[1], qGreen(under)), mix(p[2], qBlue(under)));
        }
    }
}

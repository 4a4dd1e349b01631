/*
 * Turns the bytes of an icon file into pixels and blends them onto a surface. Loading only walks
 * the directory and remembers where the best-fitting image lies; the first draw decodes it,
 * through libpng for an embedded PNG and ReadDib for the rest. Both routes fill the same pair of
 * images, the colours and a transparency mask, from which drawing mixes. Damaged image data
 * therefore raises at the first draw, not at loading.
 */
#include "Icons.h"

#include "BitmapReader.h"
#include "ByteReader.h"
#include "Controls.h"
#include "Jpeg.h"

#include <png.h>

#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic(SInvalidIcon); }

void DecodePng(const unsigned char* data, std::size_t size, QImage& colours, QImage& transparency) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0) Invalid();
    // Checked before the pixel buffer is allocated: 20000 x 20000 needs 1.2 billion bytes at three
    // per pixel, above the 2^30 limit. The read is abandoned here, so libpng's state must be freed
    // by hand.
    if (3ull * image.width * image.height > (1ull << 30)) {
        png_image_free(&image);
        throw EOutOfMemory(SOutOfMemory);
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) Invalid();
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    colours = QImage(w, h, QImage::Format_RGB888);
    transparency = QImage(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        uchar* c = colours.scanLine(y);
        uchar* t = transparency.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const png_byte* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            c[3 * x] = p[0];
            c[3 * x + 1] = p[1];
            c[3 * x + 2] = p[2];
            // PNG alpha counts opacity, the mask the opposite: alpha 255 becomes 0, no background
            // showing.
            t[x] = static_cast<uchar>(255 - p[3]);
        }
    }
}

}  // namespace

void TIcon::LoadFromBytes(std::string bytes) {
    data_ = std::move(bytes);
    // Makes the next Draw decode the new bytes instead of reusing the old images.
    decodeTried_ = false;
    colours_ = transparency_ = QImage();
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
        // A directory entry holds each side in one byte, so 256 is stored as 0.
        const int width = w == 0 ? 256 : w, height = h == 0 ? 256 : h;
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
    // Set before any decoding, so a failure raises only once: later draws find colours_ null and
    // return without drawing.
    decodeTried_ = true;
    if (offset_ >= data_.size() || size_ == 0) throw EReadError(SReadError);
    // Comparing with the remaining length avoids overflow in the sum. With 1000 bytes, offset 900
    // and size 200, the end becomes 1000.
    const std::size_t end = size_ > data_.size() - offset_ ? data_.size() : offset_ + size_;
    const auto* at = reinterpret_cast<const unsigned char*>(data_.data()) + offset_;
    if (end - offset_ >= 8 && std::string(data_, offset_, 8) == "\x89PNG\r\n\x1A\n") {
        DecodePng(at, end - offset_, colours_, transparency_);
        return;
    }
    try {
        // The DIB's header counts the colours and the mask below them: half its height is the picture.
        ByteReader in(data_, offset_);
        // Passes over the header's size and width fields to the height, which is negative for
        // top-down rows.
        in.Skip(8);
        const int dibHeight = std::abs(in.I32());
        colours_ = ReadDib(data_, offset_, end, std::max(dibHeight / 2, 1), &transparency_);
    } catch (const EInvalidGraphic&) {
        Invalid();
    }
}

// Only the top left corner of dest is used; the size comes from stretch or the image itself.
void TIcon::Draw(QImage& surface, const TRect& dest, bool stretch) {
    if (!decodeTried_) Decode();
    if (colours_.isNull()) return;
    const int w = stretch ? kStandardIconSize : colours_.width();
    const int h = stretch ? kStandardIconSize : colours_.height();
    for (int y = 0; y < h; ++y) {
        const int ty = dest.Top + y;
        if (ty < 0 || ty >= surface.height()) continue;
        // Nearest-row scaling: 16 source rows drawn at h = 32 map y = 31 to row 15.
        const int sy = static_cast<int>(static_cast<long long>(y) * colours_.height() / h);
        const uchar* c = colours_.constScanLine(sy);
        const uchar* t = transparency_.isNull() ? nullptr : transparency_.constScanLine(sy);
        auto* out = reinterpret_cast<QRgb*>(surface.scanLine(ty));
        for (int x = 0; x < w; ++x) {
            const int tx = dest.Left + x;
            if (tx < 0 || tx >= surface.width()) continue;
            const int sx = static_cast<int>(static_cast<long long>(x) * colours_.width() / w);
            const int see = t != nullptr ? t[sx] : 0;  // how much of the background shows
            const QRgb under = out[tx];
            // Adding 127 rounds to nearest: fore 200, back 100, see 51 gives 46027 / 255 = 180.
            const auto mix = [&](int fore, int back) { return (fore * (255 - see) + back * see + 127) / 255; };
            out[tx] = qRgb(mix(c[3 * sx], qRed(under)), mix(c[3 * sx + 1], qGreen(under)), mix(c[3 * sx + 2], qBlue(under)));
        }
    }
}

// SPDX-License-Identifier: MIT
// Bitmaps: DIBs with raster operations, blends, transparency and pattern brushes.
#include "MetafileCanvas.h"

#include "BitmapReader.h"
#include "JpegReader.h"
#include "PictureMemory.h"
#include "PngReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {
// A DIB's pixels. Its bits may be a whole JPEG or PNG stream (compression BI_JPEG, BI_PNG), as
// office programs store the pictures in their charts.
QImage DibPixels(const std::string& dib, MemoryLease& lease) {
    constexpr std::uint32_t kJpeg = 4, kPng = 5;
    if (dib.size() >= 40) {
        const auto u32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            std::memcpy(&v, dib.data() + at, 4);
            return v;
        };
        const std::uint32_t headerSize = u32(0), compression = u32(16), coloursUsed = u32(32);
        const std::size_t start = std::min<std::size_t>(dib.size(), std::size_t{headerSize} + 4 * std::size_t{std::min(coloursUsed, 256u)});
        if (headerSize >= 40 && compression == kPng)
            return DecodePng(reinterpret_cast<const unsigned char*>(dib.data()) + start, dib.size() - start, lease);
        if (headerSize >= 40 && compression == kJpeg) {
            return DecodeJpeg(dib.substr(start), lease);
        }
    }
    return ReadDib(dib, 0, dib.size(), 0, nullptr, &lease);
}
}  // namespace

namespace {
// The raster operations that combine a bitmap with the destination, by the index byte of their
// ternary code (bits 16 to 23). Transparent bitmaps are drawn as a pair of them: the mask
// painted in (SRCPAINT) or ANDed, then the picture ANDed (SRCAND) or XORed (SRCINVERT).
std::optional<QPainter::CompositionMode> SourceMode(std::uint32_t rop) {
    switch ((rop >> 16) & 0xFF) {
        case 0xCC: return QPainter::CompositionMode_SourceOver;                    // SRCCOPY
        case 0xEE: return QPainter::RasterOp_SourceOrDestination;                  // SRCPAINT
        case 0x88: return QPainter::RasterOp_SourceAndDestination;                 // SRCAND
        case 0x66: return QPainter::RasterOp_SourceXorDestination;                 // SRCINVERT
        case 0x44: return QPainter::RasterOp_SourceAndNotDestination;              // SRCERASE
        case 0x33: return QPainter::RasterOp_NotSource;                            // NOTSRCCOPY
        case 0x11: return QPainter::RasterOp_NotSourceAndNotDestination;           // NOTSRCERASE
        case 0xBB: return QPainter::RasterOp_NotSourceOrDestination;               // MERGEPAINT
        case 0x99: return QPainter::RasterOp_NotSourceXorDestination;              // DSTxnorSRC
        case 0x22: return QPainter::RasterOp_NotSourceAndDestination;              // D & ~S
        case 0xDD: return QPainter::RasterOp_SourceOrNotDestination;               // S | ~D
        case 0x77: return QPainter::RasterOp_NotSourceOrNotDestination;            // ~(S & D)
        default: return std::nullopt;
    }
}

constexpr int kMaxPatternSide = 256;  // patterns are a few pixels; a larger one is not a pattern

// The indices of a monochrome DIB, 0 and 1, as an Indexed8 image; null when it is not one.
QImage MonoIndices(const std::string& info, const std::string& bits) {
    if (info.size() < 16) return {};
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(info[i]); };
    const auto i32 = [&](std::size_t i) { return static_cast<std::int32_t>(at(i) | at(i + 1) << 8 | at(i + 2) << 16 | std::uint32_t(at(i + 3)) << 24); };
    const std::int32_t width = i32(4), height = i32(8);
    const int bitsPerPixel = at(14) | at(15) << 8;
    if (bitsPerPixel != 1 || width <= 0 || width > kMaxPatternSide || height == 0 || height < -kMaxPatternSide || height > kMaxPatternSide)
        return {};
    const int rows = std::abs(height);
    const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    if (bits.size() < stride * static_cast<std::size_t>(rows)) return {};
    QImage image(width, rows, QImage::Format_Indexed8);
    image.setColorCount(2);
    for (int row = 0; row < rows; ++row) {
        const int y = height > 0 ? rows - 1 - row : row;  // bottom-up unless the height is negative
        const auto* line = reinterpret_cast<const unsigned char*>(bits.data()) + stride * static_cast<std::size_t>(row);
        for (int x = 0; x < width; ++x) image.setPixel(x, y, (line[x / 8] >> (7 - x % 8)) & 1);
    }
    return image;
}
}  // namespace

BrushSpec MetafileCanvas::PatternBrush(const std::string& info, const std::string& bits, bool mono) {
    BrushSpec brush;
    brush.style = 3;
    brush.color = dc_.bkColor;
    if (mono) {
        brush.pattern = MonoIndices(info, bits);
        brush.mono = true;
        if (brush.pattern.isNull()) brush.style = 0;
        return brush;
    }
    QImage image;
    MemoryLease lease;
    try {
        image = DibPixels(info + bits, lease);
    } catch (const Exception&) {
        image = QImage();
    }
    if (image.isNull() || image.width() > kMaxPatternSide || image.height() > kMaxPatternSide) {
        brush.style = 0;
        return brush;
    }
    brush.pattern = image.convertToFormat(QImage::Format_RGB32);
    return brush;
}

void MetafileCanvas::PatternBlit(const QRectF& dest, std::uint32_t rop) {
    const QRectF target = Full().mapRect(dest);
    if (!Sane(QPolygonF(target)) || target.isEmpty() || pathOpen_ || !UseClip()) return;
    SpendDrawing(target, 0);
    p_.save();
    p_.setPen(Qt::NoPen);
    switch ((rop >> 16) & 0xFF) {
        case 0x00: p_.fillRect(target, Qt::black); break;  // BLACKNESS
        case 0xFF: p_.fillRect(target, Qt::white); break;  // WHITENESS
        case 0x55:                                         // DSTINVERT
            p_.setCompositionMode(QPainter::RasterOp_NotDestination);
            p_.fillRect(target, Qt::white);
            break;
        case 0x5A:  // PATINVERT
            p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            [[fallthrough]];
        case 0xF0:  // PATCOPY
            ApplyBrush();
            p_.drawRect(target);
            break;
        default: break;  // the destination as it is, or an operation on a source there is none of
    }
    p_.restore();
}

namespace {
// The alpha bytes of a 32-bit, uncompressed DIB, laid over its pixels (which AlphaBlend takes as
// premultiplied); the pixels as they are when the DIB is anything else.
QImage WithSourceAlpha(const std::string& dib, const QImage& pixels) {
    if (dib.size() < 40) return pixels;
    std::uint32_t headerSize = 0, compression = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t bitsPerPixel = 0;
    std::memcpy(&headerSize, dib.data(), 4);
    std::memcpy(&width, dib.data() + 4, 4);
    std::memcpy(&height, dib.data() + 8, 4);
    std::memcpy(&bitsPerPixel, dib.data() + 14, 2);
    std::memcpy(&compression, dib.data() + 16, 4);
    if (headerSize < 40 || bitsPerPixel != 32 || compression != 0 || width != pixels.width() || std::abs(height) != pixels.height()) return pixels;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4, rows = static_cast<std::size_t>(pixels.height());
    if (headerSize > dib.size() || (dib.size() - headerSize) / rowBytes < rows) return pixels;
    QImage out(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const std::size_t row = height > 0 ? rows - 1 - static_cast<std::size_t>(y) : static_cast<std::size_t>(y);
        const auto* line = reinterpret_cast<const unsigned char*>(dib.data()) + headerSize + row * rowBytes;
        for (int x = 0; x < width; ++x) {
            const int a = line[4 * x + 3];
            const QRgb c = pixels.pixel(x, y);
            out.setPixel(x, y, qRgba(std::min(qRed(c), a), std::min(qGreen(c), a), std::min(qBlue(c), a), a));
        }
    }
    return out;
}
}  // namespace

void MetafileCanvas::Dib(const std::string& dib, const QRectF& dest, const SourceRect& src, const DibBlend& how) {
    const std::uint32_t rop = how.rop;
    const QRectF target = Full().mapRect(dest);
    if (!Sane(QPolygonF(target)) || target.isEmpty() || pathOpen_ || !UseClip()) return;
    SpendDrawing(target, 0);
    QImage image;
    MemoryLease lease;  // the bitmap's pixels, held while they are drawn
    try {
        image = DibPixels(dib, lease);
    } catch (const Exception&) {
        return;
    }
    // Source rectangles count rows from the bottom of the bitmap; clamp before Qt sees them.
    const long long x0 = std::clamp(src.x, 0LL, static_cast<long long>(image.width()));
    const long long x1 = std::clamp(src.x + src.w, 0LL, static_cast<long long>(image.width()));
    const long long y0 = std::clamp(image.height() - src.y - src.h, 0LL, static_cast<long long>(image.height()));
    const long long y1 = std::clamp(image.height() - src.y, 0LL, static_cast<long long>(image.height()));
    QRect from(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    if (from.isEmpty()) from = image.rect();
    if (how.constantAlpha >= 0 || how.transparent) {
        if (how.transparent) {
            image = image.convertToFormat(QImage::Format_ARGB32);
            const QRgb key = *how.transparent & 0xFFFFFF;
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
            }
        } else if (how.sourceAlpha) {
            image = WithSourceAlpha(dib, image);
        }
        p_.save();
        if (how.constantAlpha >= 0) p_.setOpacity(how.constantAlpha / 255.0);
        p_.drawImage(target, image, from);
        p_.restore();
        return;
    }
    const QPainter::CompositionMode mode = SourceMode(rop).value_or(QPainter::CompositionMode_SourceOver);
    if (mode != QPainter::CompositionMode_SourceOver) {
        // The raster operations work on opaque pixels, bit by bit.
        if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
        p_.save();
        p_.setCompositionMode(mode);
        p_.drawImage(target, image, from);
        p_.restore();
        return;
    }
    p_.drawImage(target, image, from);
}

// SPDX-License-Identifier: MIT
#include "Graphic.h"

#include "Pixels.h"

#include <algorithm>
#include <vector>

// Copies decoded pixels into a surface by nearest neighbour, and hands a whole picture out in
// bands of rows. DrawPixels settles the target rectangle and leaves the copying to StretchNearest,
// which clips to the surface and writes opaque 32-bit pixels. DrawAtOwnSize goes through the
// graphic's own virtual Draw, sliding the destination upwards from band to band.
void TGraphic::LoadFromBytes(std::string) {}

void DrawPixels(const QImage& pixels, QImage& surface, const TRect& dest, bool stretch) {
    if (pixels.isNull()) return;
    TRect target = dest;
    if (!stretch) {
        target.Right = dest.Left + pixels.width();
        target.Bottom = dest.Top + pixels.height();
    }
    StretchNearest(pixels, surface, target);
}

void StretchNearest(const QImage& source, QImage& surface, const TRect& dest) {
    const int dw = dest.Right - dest.Left;
    const int dh = dest.Bottom - dest.Top;
    const int sw = source.width();
    const int sh = source.height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const int x0 = std::max(dest.Left, 0), x1 = std::min(dest.Right, surface.width());
    const int y0 = std::max(dest.Top, 0), y1 = std::min(dest.Bottom, surface.height());
    if (x0 >= x1 || y0 >= y1) return;
    std::vector<int> columns(static_cast<std::size_t>(x1 - x0));
    // Counted from the unclipped left edge, so clipping does not shift the picture: 3 columns over
    // a width of 6 give 0,0,1,1,2,2, and with dest.Left at -2 the table starts at column 1.
    for (int x = x0; x < x1; ++x)
        columns[static_cast<std::size_t>(x - x0)] =
            static_cast<int>(static_cast<long long>(x - dest.Left) * sw / dw);
    const bool packed = source.format() == QImage::Format_RGB888;
    // At the picture's own width every column is the next: no table to look through.
    const bool sameWidth = dw == sw;
    for (int y = y0; y < y1; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y - dest.Top) * sh / dh);
        auto* dst = reinterpret_cast<QRgb*>(surface.scanLine(y));
        if (packed && sameWidth) {
            const uchar* p = source.constScanLine(sy) + 3 * static_cast<std::ptrdiff_t>(x0 - dest.Left);
            for (int x = x0; x < x1; ++x, p += 3) dst[x] = qRgb(p[0], p[1], p[2]);
        } else if (packed) {
            const uchar* src = source.constScanLine(sy);
            for (int x = x0; x < x1; ++x) {
                const uchar* p = src + 3 * columns[static_cast<std::size_t>(x - x0)];
                dst[x] = qRgb(p[0], p[1], p[2]);
            }
        } else {
            // Whatever is not RGB888 is read as four-byte QRgb, so the source must have that
            // layout; its alpha is overwritten, not blended.
            const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
            for (int x = x0; x < x1; ++x) dst[x] = src[columns[static_cast<std::size_t>(x - x0)]] | 0xFF000000u;
        }
    }
}

void DrawAtOwnSize(TGraphic& graphic, QRgb background, const std::function<void(const QImage& band, int top)>& sink) {
    const int w = std::max(graphic.Width(), 1), h = std::max(graphic.Height(), 1);
    constexpr std::size_t kBandPixels = std::size_t{1} << 20;
    // A width of 4000 gives bands of 262 rows; a row wider than kBandPixels still gets a band of
    // one.
    const int rows = graphic.DrawsInBands() ? static_cast<int>(std::clamp<std::size_t>(kBandPixels / static_cast<std::size_t>(w), 1, static_cast<std::size_t>(h))) : h;
    LeasedImage band(w, rows, QImage::Format_RGB32);
    for (int top = 0; top < h; top += rows) {
        if (h - top < rows) {  // the last band, shorter
            // Emptied first, so that the old band is let go before the new one is leased.
            band = LeasedImage();
            band = LeasedImage(w, h - top, QImage::Format_RGB32);
        }
        band.Pixels().fill(background);
        // With 262 rows a band, the second has its top at -262, which puts picture row 262 on band
        // row 0.
        graphic.Draw(band.Pixels(), TRect{0, -top, w, h - top}, false);
        sink(band.Image(), top);
    }
}

// SPDX-License-Identifier: MIT
#include "Graphics.h"

#include "BitmapReader.h"
#include "Controls.h"
#include "Pictures.h"
#include "WindowFont.h"

#include "codes/SysColors.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

int FontPixelSize(int points) {
    double dpi = 96.0;
    if (QScreen* screen = QGuiApplication::primaryScreen()) dpi = screen->logicalDotsPerInchY();
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

QFont TFont::ToQFont() const {
    // The bitmap face when it is installed and the screen shows one pixel per pixel (the toolkit
    // finds its one registered strike by name); otherwise Liberation Sans, metric-compatible with
    // the Windows sans faces, which also draws sharp at higher device pixel ratios.
    const bool sharp = qGuiApp != nullptr && qGuiApp->devicePixelRatio() != 1.0;
    QFont f(window_font::BitmapText() ? QStringLiteral("MS Sans Serif") : QStringLiteral("Liberation Sans"));
    f.setPixelSize(FontPixelSize(Size));
    // No shaping: the bitmap face would join "TM" into a trademark sign.
    f.setStyleStrategy(sharp ? QFont::PreferNoShaping : QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferNoShaping));
    f.setBold(Bold);
    f.setUnderline(Underline);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

bool TFont::SetProperty(const std::string& name, const std::string& value) {
    if (name == "Font.Name") Name = value;
    else if (name == "Font.Size") Size = DescInt(value);
    else if (name == "Font.Color") Color = DescColor(value);
    else if (name == "Font.Style") {
        Bold = DescSetHas(value, "fsBold");
        Underline = DescSetHas(value, "fsUnderline");
    } else return false;
    return true;
}

QRgb ToQRgb(TColor c) {
    const TColor rgb = ColorToRGB(c);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQRgb(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

TBitmap::TBitmap(QImage pixels) : pixels_(std::move(pixels)) {
    if (pixels_.format() != QImage::Format_RGB32 && pixels_.format() != QImage::Format_RGB888)
        pixels_ = pixels_.convertToFormat(QImage::Format_RGB32);
}

void TBitmap::LoadFromBytes(std::string bytes) {
    MemoryLease lease;
    pixels_ = ReadBitmapFile(bytes, &lease);
    lease_ = std::move(lease);
}

void TBitmap::Draw(QImage& surface, const TRect& dest, bool stretch) { DrawPixels(pixels_, surface, dest, stretch); }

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
    for (int x = x0; x < x1; ++x)
        columns[static_cast<std::size_t>(x - x0)] =
            static_cast<int>(static_cast<long long>(x - dest.Left) * sw / dw);
    const bool packed = source.format() == QImage::Format_RGB888;
    for (int y = y0; y < y1; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y - dest.Top) * sh / dh);
        auto* dst = reinterpret_cast<QRgb*>(surface.scanLine(y));
        if (packed) {
            const uchar* src = source.constScanLine(sy);
            for (int x = x0; x < x1; ++x) {
                const uchar* p = src + 3 * columns[static_cast<std::size_t>(x - x0)];
                dst[x] = qRgb(p[0], p[1], p[2]);
            }
        } else {
            const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
            for (int x = x0; x < x1; ++x) dst[x] = src[columns[static_cast<std::size_t>(x - x0)]] | 0xFF000000u;
        }
    }
}

void DrawAtOwnSize(TGraphic& graphic, QRgb background, const std::function<void(const QImage& band, int top)>& sink) {
    const int w = std::max(graphic.Width(), 1), h = std::max(graphic.Height(), 1);
    constexpr std::size_t kBandPixels = std::size_t{1} << 20;
    const int rows = graphic.DrawsInBands() ? static_cast<int>(std::clamp<std::size_t>(kBandPixels / static_cast<std::size_t>(w), 1, static_cast<std::size_t>(h))) : h;
    const MemoryLease lease(picture_memory::Bytes(static_cast<std::size_t>(w), static_cast<std::size_t>(rows), 4));
    QImage band(w, rows, QImage::Format_RGB32);
    if (band.isNull()) throw EOutOfMemory(SOutOfMemory);
    for (int top = 0; top < h; top += rows) {
        if (h - top < rows) band = band.copy(0, 0, w, h - top);
        band.fill(background);
        graphic.Draw(band, TRect{0, -top, w, h - top}, false);
        sink(band, top);
    }
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    if (OnChange) OnChange();
}

void TGraphic::LoadFromBytes(std::string) {}

void TPicture::LoadFromFile(const AnsiString& fileName) { SetGraphic(ReadPictureFile(fileName)); }

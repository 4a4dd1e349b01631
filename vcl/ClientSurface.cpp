// SPDX-License-Identifier: MIT
#include "ClientSurface.h"

#include "Graphics.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Enlarges `area` of the logical surface into the screen image, each logical pixel a block.
void EnlargeNearest(const QImage& surface, const QRect& area, QImage& screen) {
    // Edges round outwards so that device pixels partly covered by the area are refreshed too: at
    // ratio 1.5, logical row 1 gives y0 = 1 and y1 = 3.
    const qreal ratio = screen.devicePixelRatio();
    const int y0 = static_cast<int>(std::floor(area.top() * ratio)), y1 = std::min(static_cast<int>(std::ceil((area.bottom() + 1) * ratio)), screen.height());
    const int x0 = static_cast<int>(std::floor(area.left() * ratio)), x1 = std::min(static_cast<int>(std::ceil((area.right() + 1) * ratio)), screen.width());
    std::vector<int> column(static_cast<size_t>(std::max(x1 - x0, 0)));
    for (int x = x0; x < x1; ++x) column[x - x0] = std::min(static_cast<int>(x / ratio), surface.width() - 1);
    for (int y = y0; y < y1; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(surface.constScanLine(std::min(static_cast<int>(y / ratio), surface.height() - 1)));
        auto* to = reinterpret_cast<QRgb*>(screen.scanLine(y));
        for (int x = x0; x < x1; ++x) to[x] = from[column[x - x0]];
    }
}

}  // namespace

// Only notes the size; the images are made anew in the next Render.
void ClientSurface::Resize(QSize client) {
    client_ = client;
    allDirty_ = true;
}

// Pending areas merge into one bounding rectangle, so two small areas far apart also repaint what
// lies between them.
void ClientSurface::Invalidate(const QRect& area) {
    if (!area.isEmpty()) dirty_ |= area;
}

void ClientSurface::Render(qreal ratio) {
    // At least one pixel each way, since an image of zero size would be null and could not be
    // painted.
    const QSize size(std::max(client_.width(), 1), std::max(client_.height(), 1));
    if (surface_.size() != size) {
        surface_ = QImage(size, QImage::Format_RGB32);
        allDirty_ = true;
    }
    if (ratio == 1.0) {
        // A null screen image is the mark for ratio 1, which Surface, Screen and Enlarged test.
        screen_ = QImage();
    } else if (screen_.isNull() || screen_.devicePixelRatio() != ratio || screen_.size() != (QSizeF(size) * ratio).toSize()) {
        screen_ = QImage((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
        screen_.setDevicePixelRatio(ratio);
        allDirty_ = true;
    }
    QRect area = allDirty_ ? surface_.rect() : dirty_ & surface_.rect();
    const std::vector<QRect> parts = content_.Parts();
    // A part that is painted again paints all of itself, so whatever it overlaps joins in.
    for (bool grown = true; grown;) {
        grown = false;
        for (const QRect& part : parts)
            if (part.intersects(area) && !area.contains(part)) {
                // Growing the area can reach a part already passed over, hence another round: with
                // columns 0 to 9 dirty, a part at 5 to 14 joins, and then one at 12 to 20.
                area |= part;
                grown = true;
            }
    }
    area &= surface_.rect();
    // Cleared before painting, so that an Invalidate arriving during it is kept for the next
    // Render.
    allDirty_ = false;
    dirty_ = QRect();
    if (area.isEmpty()) return;
    content_.Painting([&] {
        QPainter(&surface_).fillRect(area, QColor(content_.Background()));
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (parts[i].intersects(area)) content_.Paint(i, surface_);
        if (screen_.isNull()) return;
        // Enlarging overwrites the old sharp text in the area, so it comes after every Paint and
        // before any PaintSharp.
        EnlargeNearest(surface_, area, screen_);
        QPainter painter(&screen_);
        painter.setClipRect(area);
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (parts[i].intersects(area)) content_.PaintSharp(i, painter);
    });
}

const QImage& ClientSurface::Surface(qreal ratio) {
    // Moved to a screen of another device pixel ratio: everything is painted anew.
    if (ratio != (screen_.isNull() ? 1.0 : screen_.devicePixelRatio())) allDirty_ = true;
    if (allDirty_ || !dirty_.isEmpty()) Render(ratio);
    return surface_;
}

const QImage& ClientSurface::Screen(qreal ratio) {
    Surface(ratio);
    return screen_.isNull() ? surface_ : screen_;
}

TColor ClientSurface::PixelAt(int x, int y, qreal ratio, const std::vector<QRect>& children,
                              const std::function<bool(QPoint)>& covered) {
    if (x < 0 || y < 0 || x >= client_.width() || y >= client_.height()) return kInvalid;
    // The point rounds down while child edges round to nearest: at ratio 1.5, x = 3 gives device
    // column 4, but a child whose left is 3 starts at column 5, so the surface still shows there.
    const QPoint device(static_cast<int>(std::floor(x * ratio)), static_cast<int>(std::floor(y * ratio)));
    for (const QRect& child : children) {
        const QRect shown(QPoint(qRound(child.left() * ratio), qRound(child.top() * ratio)),
                          QSize(qRound(child.width() * ratio), qRound(child.height() * ratio)));
        if (shown.contains(device)) return kInvalid;
    }
    if (covered(QPoint(x, y))) return kInvalid;
    // Brings pending painting up to date first, so the pixel read is never stale.
    const QImage& shown = Screen(ratio);
    if (shown.devicePixelRatio() == 1.0) return FromQRgb(shown.pixel(x, y));
    return FromQRgb(shown.pixel(std::min(device.x(), shown.width() - 1), std::min(device.y(), shown.height() - 1)));
}

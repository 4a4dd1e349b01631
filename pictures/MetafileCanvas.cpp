// SPDX-License-Identifier: MIT
// The canvas's drawing state: selecting objects, saved states, what drawing costs the meter and
// the mapping from logical units to the surface.
#include "MetafileCanvas.h"

#include "PictureMemory.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxCoordinate = 1e7;  // beyond this a shape is off any surface
}  // namespace

void MetafileCanvas::Select(const GdiObject& o) {
    if (auto* pen = std::get_if<PenSpec>(&o)) dc_.pen = *pen;
    if (auto* brush = std::get_if<BrushSpec>(&o)) dc_.brush = *brush;
    if (auto* font = std::get_if<FontSpec>(&o)) dc_.font = *font;
}

void MetafileCanvas::Save() {
    if (saved_.size() < kMaxSavedStates) saved_.push_back(dc_);
}

void MetafileCanvas::Restore(std::int64_t n) {
    const std::int64_t index = n < 0 ? static_cast<std::int64_t>(saved_.size()) + n : n - 1;
    if (index < 0 || index >= static_cast<std::int64_t>(saved_.size())) return;
    dc_ = saved_[static_cast<std::size_t>(index)];
    saved_.resize(static_cast<std::size_t>(index));
}

void MetafileCanvas::SpendPoints(std::size_t points) {
    if (points > kMaxPointsPerCall || points > kMaxPointsPerPicture - points_) throw EndOfPicture{};
    points_ += points;
}

void MetafileCanvas::SpendText(std::size_t characters) {
    if (characters > kMaxTextPerCall || characters > kMaxTextPerPicture - text_) throw EndOfPicture{};
    text_ += characters;
}

void MetafileCanvas::SpendDrawing(const QRectF& deviceBounds, std::size_t edges) {
    const QRectF drawn = deviceBounds.intersected(SurfaceBounds());
    const double rows = std::max(drawn.height(), 1.0);
    Spend(std::max(drawn.width(), 1.0) * rows * work_cost::kPixel + work_cost::kEdgeRow * static_cast<double>(edges) * rows);
}

namespace {
// The most points the toolkit flattens a cubic curve into: it halves a curve until it is flat
// within half a pixel, at most nine times; every halving quarters how far the middle control
// points stand off the chord, which is at most the control points' extent.
double FlattenedPoints(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d) {
    const double extent = std::max({a.x(), b.x(), c.x(), d.x()}) - std::min({a.x(), b.x(), c.x(), d.x()}) +
                          std::max({a.y(), b.y(), c.y(), d.y()}) - std::min({a.y(), b.y(), c.y(), d.y()});
    if (!(extent < 1e12)) return 512;
    return std::min(512.0, 1 + 4 * std::ceil(std::sqrt(2 * extent + 1)));
}
}  // namespace

MemoryLease MetafileCanvas::SpendFlattening(const QPainterPath& path) {
    const int n = path.elementCount();
    Spend(n * work_cost::kPoint);  // the walk below
    double points = 0;
    QPointF last;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isCurveTo() && i + 2 < n) {
            points += FlattenedPoints(last, e, path.elementAt(i + 1), path.elementAt(i + 2));
            last = path.elementAt(i + 2);
            i += 2;
        } else {
            points += 1;
            last = e;
        }
    }
    if (points > kMaxFlattenedPoints) throw EndOfPicture{};
    Spend(points * work_cost::kPoint);
    // The toolkit's polygons of the subpaths, the one they are joined into and the rasteriser's
    // copy, each growing by doubling: 64 bytes a point at the most.
    return MemoryLease(picture_memory::Bytes(static_cast<std::size_t>(points), 64));
}

QRectF MetafileCanvas::SurfaceBounds() const {
    return p_.hasClipping() ? p_.clipBoundingRect() : QRectF(0, 0, p_.device()->width(), p_.device()->height());
}

QTransform MetafileCanvas::PageToDevice() const {
    double sx = 1, sy = 1;
    switch (dc_.mapMode) {
        case 7:  // isotropic
        case 8:  // anisotropic
            sx = dc_.windowExt.width() != 0 ? dc_.viewportExt.width() / dc_.windowExt.width() : 1;
            sy = dc_.windowExt.height() != 0 ? dc_.viewportExt.height() / dc_.windowExt.height() : 1;
            if (dc_.mapMode == 7) {
                const double s = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(s, sx);
                sy = std::copysign(s, sy);
            }
            break;
        case 2: sx = 0.1; break;            // 0.1 mm
        case 3: sx = 0.01; break;           // 0.01 mm
        case 4: sx = 0.254; break;          // 0.01 inch
        case 5: sx = 0.0254; break;         // 0.001 inch
        case 6: sx = 25.4 / 1440; break;    // twips
        default: break;                     // text: one unit a pixel
    }
    if (dc_.mapMode >= 2 && dc_.mapMode <= 6) {
        // Millimetres a unit, through the device's pixels a millimetre; y grows upwards.
        sy = -sx * pixelsPerMm_.height();
        sx *= pixelsPerMm_.width();
    }
    if (!enhanced_ && dc_.mapMode != 7 && dc_.mapMode != 8) {
        sx /= unitsPerPixel_;
        sy /= unitsPerPixel_;
    }
    return QTransform(sx, 0, 0, sy, dc_.viewportOrg.x() - dc_.windowOrg.x() * sx, dc_.viewportOrg.y() - dc_.windowOrg.y() * sy);
}


bool MetafileCanvas::Sane(const QPolygonF& poly) {
    for (const QPointF& pt : poly)
        if (!(std::abs(pt.x()) < kMaxCoordinate && std::abs(pt.y()) < kMaxCoordinate)) return false;
    return true;
}

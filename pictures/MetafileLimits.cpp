// SPDX-License-Identifier: MIT
// Where a shape is off any surface, and what flattening a curve costs.
#include "MetafileLimits.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxCoordinate = 1e7;  // beyond this a shape is off any surface
}  // namespace

bool Sane(const QPolygonF& poly) {
    for (const QPointF& pt : poly)
        if (!(std::abs(pt.x()) < kMaxCoordinate && std::abs(pt.y()) < kMaxCoordinate)) return false;
    return true;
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

MemoryLease SpendFlattening(WorkMeter& meter, const QPainterPath& path) {
    const int n = path.elementCount();
    meter.Charge(n * work_cost::kPoint);  // the walk below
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
    meter.Charge(points * work_cost::kPoint);
    // The toolkit's polygons of the subpaths, the one they are joined into and the rasteriser's
    // copy, each growing by doubling: 64 bytes a point at the most.
    return MemoryLease(picture_memory::Bytes(static_cast<std::size_t>(points), 64));
}

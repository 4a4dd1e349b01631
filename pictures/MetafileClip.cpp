// SPDX-License-Identifier: MIT
// Clipping: rectangles, regions and paths combined into the clip on the surface.
#include "MetafileCanvas.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

QRegion MetafileCanvas::Whole() const { return QRegion(base_.toAlignedRect()); }

namespace {
// Cuts a closed polygon to the half-plane where `inside` holds (one step of Sutherland and
// Hodgman). The parts outside are replaced by runs along the edge, so every point inside keeps
// its winding number: the fill rule gives the same answer there as before.
template <typename Inside, typename Cross>
QPolygonF CutToHalfPlane(const QPolygonF& poly, Inside inside, Cross cross) {
    QPolygonF out;
    if (poly.isEmpty()) return out;
    out.reserve(poly.size() + 4);
    QPointF prev = poly.back();
    for (const QPointF& pt : poly) {
        if (inside(pt)) {
            if (!inside(prev)) out << cross(prev, pt);
            out << pt;
        } else if (inside(prev)) {
            out << cross(prev, pt);
        }
        prev = pt;
    }
    return out;
}

QPolygonF CutToRect(QPolygonF poly, const QRectF& r) {
    const auto atX = [](double x) {
        return [x](const QPointF& a, const QPointF& b) { return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())); };
    };
    const auto atY = [](double y) {
        return [y](const QPointF& a, const QPointF& b) { return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y); };
    };
    poly = CutToHalfPlane(poly, [&](const QPointF& p) { return p.x() >= r.left(); }, atX(r.left()));
    poly = CutToHalfPlane(poly, [&](const QPointF& p) { return p.x() <= r.right(); }, atX(r.right()));
    poly = CutToHalfPlane(poly, [&](const QPointF& p) { return p.y() >= r.top(); }, atY(r.top()));
    return CutToHalfPlane(poly, [&](const QPointF& p) { return p.y() <= r.bottom(); }, atY(r.bottom()));
}
}  // namespace

namespace {
// The fewest rows of rectangles a region of `poly` can have: a slanted edge whose x moves on at
// every row it spans makes a rectangle of each row, as one that moves less often makes one of
// each step.
double FewestBands(const QPolygonF& poly) {
    double most = 0;
    for (qsizetype i = 0; i < poly.size(); ++i) {
        const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
        most = std::max(most, std::min(std::abs(b.y() - a.y()), std::abs(b.x() - a.x())));
    }
    return most;
}
}  // namespace

QRegion MetafileCanvas::Pixels(const QPainterPath& shape) {
    // A clip can later be offset, so it is kept a good way beyond the picture; but Qt makes
    // nothing of a polygon more than 100000 pixels high (and loses memory doing so), and
    // nothing beyond that margin could be offset into view by a sane file anyway.
    const double margin = 8192;
    QRectF window = base_.adjusted(-margin, -margin, margin, margin);
    window.setHeight(std::min(window.height(), 90'000.0));
    QPolygonF poly = shape.toFillPolygon();
    if (!window.contains(poly.boundingRect())) poly = CutToRect(poly, window);
    // Building a region costs the toolkit work for every row and edge, and a slanted shape gives
    // a rectangle or more a row. One that must come out with more rectangles than a clip keeps
    // stands as its bounding rectangle straight away, as it would once built.
    const QRectF bounds = poly.boundingRect();
    Spend(static_cast<double>(poly.size()) * std::max(bounds.height(), 1.0));
    if (FewestBands(poly) > kMaxClipRects) return QRegion(bounds.toAlignedRect());
    return QRegion(poly.toPolygon(), shape.fillRule());
}

namespace {
QRegion Bounded(const QRegion& region) { return region.rectCount() > kMaxClipRects ? QRegion(region.boundingRect()) : region; }
}  // namespace

bool MetafileCanvas::UseClip() {
    if (!dc_.clip && !dc_.metaClip) {
        p_.setClipRect(base_);
        return true;
    }
    QRegion effective = Whole();
    if (dc_.metaClip) effective &= *dc_.metaClip;
    if (dc_.clip) effective &= *dc_.clip;
    if (effective.isEmpty()) return false;
    p_.setClipRegion(effective);
    return true;
}

void MetafileCanvas::Combine(const QRegion& region, ClipMode mode) {
    const QRegion current = dc_.clip.value_or(Whole());
    const QRegion part = Bounded(region);
    switch (mode) {
        case ClipMode::And: dc_.clip = Bounded(current & part); break;
        case ClipMode::Or: dc_.clip = Bounded(current | part); break;
        case ClipMode::Xor: dc_.clip = Bounded(current ^ part); break;
        case ClipMode::Diff: dc_.clip = Bounded(current - part); break;
        case ClipMode::Copy: dc_.clip = part; break;
    }
}

void MetafileCanvas::IntersectClipRect(const QRectF& r) {
    QPainterPath rect;
    rect.addRect(r.normalized());
    const QPainterPath mapped = Full().map(rect);
    if (Sane(mapped.toFillPolygon())) Combine(Pixels(mapped), ClipMode::And);
}

void MetafileCanvas::ExcludeClipRect(const QRectF& r) {
    QPainterPath rect;
    rect.addRect(r.normalized());
    const QPainterPath mapped = Full().map(rect);
    if (Sane(mapped.toFillPolygon())) Combine(Pixels(mapped), ClipMode::Diff);
}

void MetafileCanvas::OffsetClip(const QPointF& by) {
    if (!dc_.clip) return;
    const QTransform t = Full();
    const QPointF d = t.map(by) - t.map(QPointF(0, 0));
    if (Sane(QPolygonF({d}))) dc_.clip->translate(d.toPoint());
}

void MetafileCanvas::SelectClipRegion(const std::vector<QRectF>& deviceRects, ClipMode mode) {
    if (deviceRects.empty() && mode == ClipMode::Copy) {
        dc_.clip.reset();  // the default: no clipping
        return;
    }
    SpendPoints(deviceRects.size() * 4);
    QRegion region;
    for (const QRectF& r : deviceRects) {
        const QRectF mapped = deviceToDest_.mapRect(r.normalized());
        if (Sane(QPolygonF(mapped))) region += mapped.toAlignedRect();
    }
    Combine(region, mode);
}

void MetafileCanvas::SelectClipPath(ClipMode mode) {
    QPainterPath path = path_;
    path_ = QPainterPath();
    pathOpen_ = false;
    path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    if (Sane(path.toFillPolygon())) Combine(Pixels(path), mode);
}

void MetafileCanvas::SetMetaRegion() {
    if (!dc_.clip) return;
    dc_.metaClip = Bounded(dc_.metaClip ? *dc_.metaClip & *dc_.clip : *dc_.clip);
    dc_.clip.reset();
}

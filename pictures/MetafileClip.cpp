// SPDX-License-Identifier: MIT
// Clipping: rectangles, regions and paths combined into the clip on the surface, and the
// records of clipping.
#include "MetafileClip.h"

#include "MetafileCanvas.h"
#include "MetafilePlay.h"

#include <QPainterPath>

#include "PictureMemory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

QRegion MetafileClip::Whole() const { return QRegion(base_.toAlignedRect()); }

namespace {

// The pixels of a polygon whose centres it holds by `rule`, within `window`, made row by row into
// bands: each row costs the meter by the edges it crosses before it is walked. A region that
// needs more than kMaxClipRects rectangles stands as its bounding rectangle as soon as that is
// known.
QRegion PolygonPixels(const QPolygonF& poly, Qt::FillRule rule, const QRect& window, WorkMeter& meter) {
    struct Edge {
        double top, bottom, x, slope;  // x where the edge meets `top`
        int dir;
    };
    const QRect bounds = poly.boundingRect().toAlignedRect() & window;
    if (bounds.isEmpty()) return {};
    meter.Charge(static_cast<double>(poly.size()) * work_cost::kPoint);  // the edges, sorted
    std::vector<Edge> edges;
    edges.reserve(static_cast<std::size_t>(poly.size()));
    for (qsizetype i = 0; i < poly.size(); ++i) {
        const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
        if (a.y() == b.y()) continue;
        const QPointF& upper = a.y() < b.y() ? a : b;
        const QPointF& lower = a.y() < b.y() ? b : a;
        edges.push_back({upper.y(), lower.y(), upper.x(), (lower.x() - upper.x()) / (lower.y() - upper.y()), a.y() < b.y() ? 1 : -1});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.top < r.top; });

    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> band, row;  // spans [from, to) of the current band and row
    std::vector<std::pair<double, int>> crossings;
    std::vector<const Edge*> active;
    int bandTop = 0;
    const auto endBand = [&](int y) {
        for (const auto& [from, to] : band) rects.emplace_back(from, bandTop, to - from, y - bandTop);
        band.clear();
    };
    const int lastRow = bounds.bottom();
    std::size_t next = 0;
    for (int y = bounds.top(); y <= lastRow; ++y) {
        double centre = y + 0.5;
        if (active.empty() && next < edges.size() && edges[next].top > centre) {
            // Nothing here until the next edge begins: go straight to its first row.
            const double first = std::ceil(edges[next].top - 0.5);
            if (first > lastRow) break;
            endBand(y);
            y = std::max(y, static_cast<int>(first));
            centre = y + 0.5;
            bandTop = y;
        }
        while (next < edges.size() && edges[next].top <= centre) active.push_back(&edges[next++]);
        std::erase_if(active, [&](const Edge* e) { return e->bottom <= centre; });
        if (active.empty() && next >= edges.size()) break;
        meter.Charge(static_cast<double>(active.size() + 1) * work_cost::kRegionRow);
        crossings.clear();
        for (const Edge* e : active)
            if (e->top <= centre) crossings.emplace_back(e->x + (centre - e->top) * e->slope, e->dir);
        std::sort(crossings.begin(), crossings.end());
        row.clear();
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += rule == Qt::WindingFill ? crossings[i].second : 1;
            const bool inside = rule == Qt::WindingFill ? winding != 0 : (winding & 1) != 0;
            if (!inside) continue;
            // The pixels whose centres lie from one crossing to the next.
            const double from = std::clamp(std::ceil(crossings[i].first - 0.5), double(window.left()), double(window.right()) + 1);
            const double to = std::clamp(std::ceil(crossings[i + 1].first - 0.5), double(window.left()), double(window.right()) + 1);
            if (from >= to) continue;
            if (!row.empty() && row.back().second >= from) row.back().second = std::max(row.back().second, static_cast<int>(to));
            else row.emplace_back(static_cast<int>(from), static_cast<int>(to));
        }
        if (row != band) {
            endBand(y);
            band = row;
            bandTop = y;
        }
        if (rects.size() + band.size() > static_cast<std::size_t>(kMaxClipRects)) return QRegion(bounds);
    }
    endBand(std::min(lastRow + 1, static_cast<int>(std::ceil(poly.boundingRect().bottom() - 0.5))));
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

// How many bands and the most rectangles a band holds.
std::pair<int, int> Bands(const QRegion& region) {
    int bands = 0, widest = 0, inBand = 0, top = INT_MIN;
    for (const QRect& r : region) {
        if (r.top() != top) {
            ++bands;
            inBand = 0;
            top = r.top();
        }
        widest = std::max(widest, ++inBand);
    }
    return {bands, widest};
}

}  // namespace

namespace {
// The path as one polygon, as the toolkit's toFillPolygon makes it (every subpath closed, and
// after each but the first a return to the very first point), each subpath flattened on its own:
// the toolkit's own walk over a whole path gives every subpath the room the largest one took,
// which for thousands of small figures after one large curve is gigabytes.
QPolygonF FillPolygon(const QPainterPath& path) {
    QPolygonF joined;
    QPointF first;
    bool any = false;
    const auto add = [&](const QPainterPath& subpath) {
        for (const QPolygonF& flat : subpath.toSubpathPolygons()) {
            joined += flat;
            if (!flat.isClosed()) joined += flat.first();
            if (any) joined += first;
            else first = flat.first();
            any = true;
        }
    };
    QPainterPath subpath;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            add(subpath);
            subpath = QPainterPath();
            subpath.moveTo(e);
        } else if (e.isLineTo()) {
            subpath.lineTo(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            subpath.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
    add(subpath);
    return joined;
}
}  // namespace

QRegion MetafileClip::Pixels(const QPainterPath& shape) {
    // A clip can later be offset, so it is kept a good way beyond the picture; nothing beyond
    // that margin could be offset into view by a sane file.
    const double margin = 8192;
    const QRect window = base_.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    const MemoryLease outline = SpendFlattening(meter_, shape);
    const QPolygonF poly = FillPolygon(shape);
    return PolygonPixels(poly, shape.fillRule(), window, meter_);
}

namespace {
QRegion Bounded(const QRegion& region) { return region.rectCount() > kMaxClipRects ? QRegion(region.boundingRect()) : region; }
}  // namespace

QRegion MetafileClip::Combined(const QRegion& a, const QRegion& b, ClipMode mode) {
    // A combination walks both regions band by band: its result has at most as many bands as
    // both together, each with at most as many rectangles as the widest bands of both. One
    // that may come out far larger than a clip keeps is its bounding rectangle straight away.
    Spend(static_cast<double>(a.rectCount() + b.rectCount()) * work_cost::kRegionRect);
    const auto [bandsA, widestA] = Bands(a);
    const auto [bandsB, widestB] = Bands(b);
    const double most = double(bandsA + bandsB) * double(widestA + widestB);
    if (most > 16.0 * kMaxClipRects) {
        switch (mode) {
            case ClipMode::And: return QRegion(a.boundingRect() & b.boundingRect());
            case ClipMode::Or:
            case ClipMode::Xor: return QRegion(a.boundingRect() | b.boundingRect());
            case ClipMode::Diff: return QRegion(a.boundingRect());
            case ClipMode::Copy: return Bounded(b);
        }
    }
    Spend(most * work_cost::kRegionRect);
    switch (mode) {
        case ClipMode::And: return Bounded(a & b);
        case ClipMode::Or: return Bounded(a | b);
        case ClipMode::Xor: return Bounded(a ^ b);
        case ClipMode::Diff: return Bounded(a - b);
        case ClipMode::Copy: break;
    }
    return Bounded(b);
}

bool MetafileClip::Use(const ClipRegions& regions) {
    if (!regions.clip && !regions.meta) {
        p_.setClipRect(base_);
        clipApplied_ = false;
        clipEmpty_ = false;
        clipBounds_ = base_.toAlignedRect();
        return true;
    }
    // The clip changes far less often than shapes are drawn: it is made and set on the painter
    // once for each change.
    if (!clipApplied_ || appliedClip_ != regions.clip || appliedMeta_ != regions.meta) {
        QRegion effective = Whole();
        if (regions.meta) effective = Combined(effective, *regions.meta, ClipMode::And);
        if (regions.clip) effective = Combined(effective, *regions.clip, ClipMode::And);
        appliedClip_ = regions.clip;
        appliedMeta_ = regions.meta;
        clipApplied_ = true;
        clipEmpty_ = effective.isEmpty();
        clipBounds_ = effective.boundingRect();
        if (!clipEmpty_) SetPainterClip(effective);
    }
    return !clipEmpty_;
}

namespace {
// The spans and lines the toolkit builds for a region as a painter's clip, in bytes each.
constexpr std::size_t kClipSpanBytes = 16;
double ClipSpans(const QRegion& region) {
    double spans = 0;
    for (const QRect& r : region) spans += r.height();
    return spans;
}
}  // namespace

void MetafileClip::SetPainterClip(const QRegion& region) {
    clipLease_.Release();
    textClipMade_ = false;
    painterRegion_ = QRegion();
    if (region.rectCount() <= 1) {
        p_.setClipRegion(region);
        return;
    }
    const double rows = p_.device() != nullptr ? p_.device()->height() : 0;
    const double spans = ClipSpans(region) + rows;
    Spend(spans * work_cost::kClipSpan);
    const std::size_t bytes = picture_memory::Bytes(static_cast<std::size_t>(spans), kClipSpanBytes);
    if (!picture_memory::Fits(bytes)) {
        p_.setClipRect(region.boundingRect());
        return;
    }
    clipLease_ = MemoryLease(bytes);
    painterRegion_ = region;
    p_.setClipRegion(region);
}

void MetafileClip::ClipTextBox(const QRectF& box) {
    if (painterRegion_.isEmpty() || !p_.transform().isIdentity()) {
        p_.setClipRect(box, Qt::IntersectClip);
        return;
    }
    // Each edge to the nearest pixel edge, as the toolkit rounds a clip rectangle.
    const auto edge = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    const QRect r(QPoint(edge(box.left()), edge(box.top())), QPoint(edge(box.right()) - 1, edge(box.bottom()) - 1));
    if (!textClipMade_ || r != textBox_) {
        Spend(static_cast<double>(painterRegion_.rectCount() + 1) * work_cost::kRegionRect);
        textClip_ = painterRegion_ & QRegion(r);
        textBox_ = r;
        textClipMade_ = true;
    }
    // A few rows: what the toolkit builds from it (a line for each row of the surface, where it
    // is more than one rectangle) is small, and paid here.
    if (textClip_.rectCount() > 1) Spend((ClipSpans(textClip_) + static_cast<double>(p_.device()->height())) * work_cost::kClipSpan);
    p_.setClipRegion(textClip_, Qt::ReplaceClip);
}

bool MetafileClip::MayShow(const QRectF& device) {
    if (device.intersects(QRectF(clipBounds_))) return true;
    Spend(work_cost::kRecord);
    return false;
}

void MetafileClip::CombineRegion(ClipRegions& regions, const QRegion& region, ClipMode mode) {
    regions.clip = Combined(regions.clip.value_or(Whole()), Bounded(region), mode);
}

void MetafileClip::Combine(ClipRegions& regions, const QPainterPath& shape, ClipMode mode) { CombineRegion(regions, Pixels(shape), mode); }

void MetafileClip::Offset(ClipRegions& regions, const QPointF& d) {
    if (!regions.clip) return;
    // Offsets add up record by record: a clip pushed far off any surface is empty from there
    // on, before its corners could run past what a pixel position holds.
    const QRectF moved = QRectF(regions.clip->boundingRect()).translated(d);
    if (!Sane(QPolygonF(moved))) {
        regions.clip = QRegion();
        return;
    }
    regions.clip->translate(d.toPoint());
}

void MetafileClip::SelectRegion(ClipRegions& regions, const std::vector<QRectF>& deviceRects, const QTransform& deviceToSurface, ClipMode mode) {
    if (deviceRects.empty() && mode == ClipMode::Copy) {
        regions.clip.reset();  // the default: no clipping
        return;
    }
    // Each rectangle is cut to where a clip is kept first; more than a clip may hold make its
    // bounding rectangle, decided before anything is united.
    const double margin = 8192;
    const QRect window = base_.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    std::vector<QRect> rects;
    QRect bounds;
    for (const QRectF& r : deviceRects) {
        const QRectF mapped = deviceToSurface.mapRect(r.normalized());
        if (!Sane(QPolygonF(mapped))) continue;
        const QRect cut = mapped.toAlignedRect() & window;
        if (cut.isEmpty()) continue;
        rects.push_back(cut);
        bounds |= cut;
    }
    QRegion region;
    if (rects.size() > static_cast<std::size_t>(kMaxClipRects)) {
        region = QRegion(bounds);
    } else {
        for (const QRect& r : rects) {
            Spend(static_cast<double>(region.rectCount() + 1) * work_cost::kRegionRect);
            region += r;
            if (region.rectCount() > kMaxClipRects) {
                region = QRegion(bounds);
                break;
            }
        }
    }
    CombineRegion(regions, region, mode);
}

void MetafileClip::SetMetaRegion(ClipRegions& regions) {
    if (!regions.clip) return;
    regions.meta = regions.meta ? Combined(*regions.meta, *regions.clip, ClipMode::And) : Bounded(*regions.clip);
    regions.clip.reset();
}

// --- the canvas's clipping, mapped onto the surface ---------------------------------------------

void MetafileCanvas::IntersectClipRect(const QRectF& r) {
    QPainterPath rect;
    rect.addRect(r.normalized());
    const QPainterPath mapped = Full().map(rect);
    if (Sane(mapped.toFillPolygon())) clip_.Combine(dc_.clip, mapped, ClipMode::And);
}

void MetafileCanvas::ExcludeClipRect(const QRectF& r) {
    QPainterPath rect;
    rect.addRect(r.normalized());
    const QPainterPath mapped = Full().map(rect);
    if (Sane(mapped.toFillPolygon())) clip_.Combine(dc_.clip, mapped, ClipMode::Diff);
}

void MetafileCanvas::OffsetClip(const QPointF& by) {
    if (!dc_.clip.clip) return;
    const QTransform t = Full();
    const QPointF d = t.map(by) - t.map(QPointF(0, 0));
    if (Sane(QPolygonF({d}))) clip_.Offset(dc_.clip, d);
}

void MetafileCanvas::SelectClipRegion(const std::vector<QRectF>& deviceRects, ClipMode mode) {
    SpendPoints(deviceRects.size() * 4);
    clip_.SelectRegion(dc_.clip, deviceRects, mapping_.DeviceToDest(), mode);
}

void MetafileCanvas::SelectClipPath(ClipMode mode) {
    auto [path, held] = path_.Take();
    path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    if (Sane(QPolygonF(path.controlPointRect()))) clip_.Combine(dc_.clip, path, mode);
}

void MetafileCanvas::SetMetaRegion() { clip_.SetMetaRegion(dc_.clip); }

// --- the records of clipping ------------------------------------------------------------------

namespace {

// An ExtSelectClipRgn record ([MS-EMF] 2.3.2.2): the region's rectangles in device units,
// combined by `mode`; the region a 2.2.24 RegionData, its header a 2.2.25 RegionDataHeader.
void EmfSelectClipRegion(MetafileCanvas& canvas, MetafileRecord& r) {
    const std::uint32_t bytes = r.U32(), mode = r.U32();
    if (mode < 1 || mode > 5) return;  // a value out of range: the record fails
    std::vector<QRectF> rects;
    if (bytes >= 32) {
        r.Skip(8);  // header size, type
        const std::uint32_t count = r.U32();
        r.Skip(4 + 16);  // region size, bounds
        if (count > (bytes - 32) / 16) return;
        r.Need(static_cast<std::size_t>(count) * 16);
        rects.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) rects.push_back(r.RectL());
    }
    canvas.SelectClipRegion(rects, static_cast<ClipMode>(mode));
}

}  // namespace

bool PlayEmfClip(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r) {
    switch (type) {
        // [MS-EMF] 2.3.2.3 EMR_INTERSECTCLIPRECT
        case EmfRecord::IntersectClipRect: canvas.IntersectClipRect(r.RectL()); return true;
        // [MS-EMF] 2.3.2.1 EMR_EXCLUDECLIPRECT
        case EmfRecord::ExcludeClipRect: canvas.ExcludeClipRect(r.RectL()); return true;
        // [MS-EMF] 2.3.2.4 EMR_OFFSETCLIPRGN
        case EmfRecord::OffsetClipRgn: canvas.OffsetClip(r.PointL()); return true;
        // [MS-EMF] 2.3.2.6 EMR_SETMETARGN
        case EmfRecord::SetMetaRgn: canvas.SetMetaRegion(); return true;
        // [MS-EMF] 2.3.2.5 EMR_SELECTCLIPPATH
        case EmfRecord::SelectClipPath: {
            const std::uint32_t mode = r.U32();
            if (mode >= 1 && mode <= 5) canvas.SelectClipPath(static_cast<ClipMode>(mode));
            return true;
        }
        // [MS-EMF] 2.3.2.2 EMR_EXTSELECTCLIPRGN
        case EmfRecord::ExtSelectClipRgn: EmfSelectClipRegion(canvas, r); return true;
        default: return false;
    }
}

bool PlayWmfClip(MetafileCanvas& canvas, WmfRecord type, MetafileRecord& r) {
    switch (type) {
        // [MS-WMF] 2.3.5.3 META_INTERSECTCLIPRECT
        case WmfRecord::IntersectClipRect: canvas.IntersectClipRect(r.RectS()); return true;
        // [MS-WMF] 2.3.5.2 META_EXCLUDECLIPRECT
        case WmfRecord::ExcludeClipRect: canvas.ExcludeClipRect(r.RectS()); return true;
        // [MS-WMF] 2.3.5.5 META_OFFSETCLIPRGN
        case WmfRecord::OffsetClipRgn: canvas.OffsetClip(r.PointYX()); return true;
        default: return false;
    }
}

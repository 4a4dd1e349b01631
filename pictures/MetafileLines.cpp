// SPDX-License-Identifier: MIT
// Lines as the system draws them with a pen one pixel wide: its own choice of pixels, the last
// pixel of a line left out, and the pen's style counted in pixels along the line; fills of
// straight edges by the system's spans; and how a pen or a brush meets what is there (the
// binary raster operation).
#include "MetafileCanvas.h"

#include "PictureMemory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Dash and gap lengths in pixels of the cosmetic styles, as the system draws them.
constexpr std::array<int, 2> kDash{18, 6};
constexpr std::array<int, 2> kDot{3, 3};
constexpr std::array<int, 4> kDashDot{9, 6, 3, 6};
constexpr std::array<int, 6> kDashDotDot{9, 3, 3, 3, 3, 3};
constexpr std::array<int, 2> kAlternate{1, 1};

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

}  // namespace

std::vector<int> MetafileCanvas::CosmeticPattern() const {
    switch (dc_.pen.style) {
        case kPsDash: return {kDash.begin(), kDash.end()};
        case kPsDot: return {kDot.begin(), kDot.end()};
        case kPsDashDot: return {kDashDot.begin(), kDashDot.end()};
        case kPsDashDotDot: return {kDashDotDot.begin(), kDashDotDot.end()};
        case kPsAlternate: return {kAlternate.begin(), kAlternate.end()};
        case kPsUserStyle: {
            std::vector<int> pattern;
            for (double d : dc_.pen.dashes) pattern.push_back(static_cast<int>(std::clamp(d, 1.0, 4096.0)));
            if (pattern.size() % 2 != 0) pattern.insert(pattern.end(), pattern.begin(), pattern.end());  // an odd list runs twice
            return pattern;
        }
        default: return {};
    }
}

double MetafileCanvas::PenScale() const {
    // A pen's width is scaled as x is ([MS-WMF]: the width is in logical units along x).
    const QTransform t = Full();
    return std::hypot(t.m11(), t.m12());
}

bool MetafileCanvas::CosmeticPen() const {
    if (dc_.pen.style == kPsNull) return false;
    if (dc_.pen.style == kPsAlternate) return true;
    if (dc_.pen.geometric) return false;
    return dc_.pen.width <= 0 || std::lround(dc_.pen.width * PenScale()) <= 1;
}

void MetafileCanvas::CosmeticPolyline(const QPolygonF& surface, bool closed) {
    if (surface.size() < 2) return;
    std::vector<QPoint> at;
    at.reserve(static_cast<std::size_t>(surface.size()) + 1);
    for (const QPointF& p : surface) at.emplace_back(static_cast<int>(WholePixel(p.x())), static_cast<int>(WholePixel(p.y())));
    if (closed) at.push_back(at.front());
    const std::vector<int> pattern = CosmeticPattern();
    long long period = 0;
    for (int d : pattern) period += d;
    const QRect shown = SurfaceBounds().toAlignedRect().adjusted(-1, -1, 1, 1);
    p_.save();
    if (!UseRop2()) {
        p_.restore();
        return;
    }
    p_.setBrush(Qt::NoBrush);
    // The pixels go to the painter a batch at a time, so that a long line holds little.
    std::vector<QPoint> ink, gaps;
    constexpr std::size_t kBatch = 4096;
    const auto flush = [&] {
        if (!gaps.empty() && dc_.opaque) {
            p_.setPen(QPen(dc_.bkColor, 1));
            p_.drawPoints(gaps.data(), static_cast<int>(gaps.size()));
        }
        if (!ink.empty()) {
            p_.setPen(QPen(dc_.pen.color, 1));
            p_.drawPoints(ink.data(), static_cast<int>(ink.size()));
        }
        ink.clear();
        gaps.clear();
    };
    long long phase = 0;  // pixels of the pattern passed, over the segments of the call
    for (std::size_t s = 1; s < at.size(); ++s) {
        const QPoint a = at[s - 1], b = at[s];
        const long long dx = b.x() - a.x(), dy = b.y() - a.y();
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const long long n = std::max(std::abs(dx), std::abs(dy));
        if (n == 0) continue;
        const long long step = (xMajor ? dx : dy) > 0 ? 1 : -1;
        const long long d = xMajor ? dy : dx;
        // Only the steps whose pixel can lie on the surface are walked.
        const long long origin = xMajor ? a.x() : a.y();
        const long long lo = xMajor ? shown.left() : shown.top(), hi = xMajor ? shown.right() : shown.bottom();
        long long first = step > 0 ? lo - origin : origin - hi, last = step > 0 ? hi - origin : origin - lo;
        first = std::max(first, 0LL);
        last = std::min(last, n - 1);
        if (first <= last) {
            Spend(static_cast<double>(last - first + 1) * work_cost::kPixel);
            for (long long i = first; i <= last; ++i) {
                // The minor coordinate rounded to the nearest pixel, a tie to the lower one.
                const long long minor = (xMajor ? a.y() : a.x()) + CeilDiv(2 * i * d - n, 2 * n);
                const QPoint p = xMajor ? QPoint(static_cast<int>(origin + step * i), static_cast<int>(minor))
                                        : QPoint(static_cast<int>(minor), static_cast<int>(origin + step * i));
                if (!shown.contains(p)) continue;
                bool on = true;
                if (period > 0) {
                    long long k = (phase + i) % period;
                    std::size_t part = 0;
                    while (k >= pattern[part]) k -= pattern[part++];
                    on = part % 2 == 0;
                }
                (on ? ink : gaps).push_back(p);
                if (ink.size() + gaps.size() >= kBatch) flush();
            }
        }
        phase = (phase + n) % std::max(period, 1LL);
    }
    flush();
    p_.restore();
}

bool MetafileCanvas::UseRop2() {
    static constexpr std::array<QPainter::CompositionMode, 17> kModes{
        QPainter::CompositionMode_SourceOver,
        QPainter::RasterOp_ClearDestination,           // R2_BLACK
        QPainter::RasterOp_NotSourceAndNotDestination, // R2_NOTMERGEPEN
        QPainter::RasterOp_NotSourceAndDestination,    // R2_MASKNOTPEN
        QPainter::RasterOp_NotSource,                  // R2_NOTCOPYPEN
        QPainter::RasterOp_SourceAndNotDestination,    // R2_MASKPENNOT
        QPainter::RasterOp_NotDestination,             // R2_NOT
        QPainter::RasterOp_SourceXorDestination,       // R2_XORPEN
        QPainter::RasterOp_NotSourceOrNotDestination,  // R2_NOTMASKPEN
        QPainter::RasterOp_SourceAndDestination,       // R2_MASKPEN
        QPainter::RasterOp_NotSourceXorDestination,    // R2_NOTXORPEN
        QPainter::CompositionMode_Destination,         // R2_NOP
        QPainter::RasterOp_NotSourceOrDestination,     // R2_MERGENOTPEN
        QPainter::CompositionMode_SourceOver,          // R2_COPYPEN
        QPainter::RasterOp_SourceOrNotDestination,     // R2_MERGEPENNOT
        QPainter::RasterOp_SourceOrDestination,        // R2_MERGEPEN
        QPainter::RasterOp_SetDestination,             // R2_WHITE
    };
    const int rop = dc_.rop2 >= 1 && dc_.rop2 <= 16 ? dc_.rop2 : 13;
    if (rop == 11) return false;  // R2_NOP leaves everything as it is
    p_.setCompositionMode(kModes[static_cast<std::size_t>(rop)]);
    return true;
}

void MetafileCanvas::FillSpans(const QPainterPath& path) {
    // The figures' edges with their corners on whole pixels, each from its upper end down, and
    // which way it runs (for WINDING).
    struct Edge {
        long long x0, y0, x1, y1;
        int dir;
    };
    // The figures' corners and the edges between them, leased before they are made.
    const std::size_t corners = static_cast<std::size_t>(path.elementCount());
    const MemoryLease held(picture_memory::Bytes(corners + 1, sizeof(Edge) + sizeof(QPointF)));
    const QList<QPolygonF> figures = path.toSubpathPolygons();
    std::vector<Edge> edges;
    edges.reserve(corners + figures.size());
    long long top = std::numeric_limits<long long>::max(), bottom = std::numeric_limits<long long>::min();
    const auto whole = [](double v) { return static_cast<long long>(WholePixel(v)); };
    for (const QPolygonF& f : figures) {
        for (qsizetype i = 0; i < f.size(); ++i) {
            const QPointF& a = f[i];
            const QPointF& b = f[(i + 1) % f.size()];
            long long ax = whole(a.x()), ay = whole(a.y()), bx = whole(b.x()), by = whole(b.y());
            if (ay == by) continue;
            const int dir = by > ay ? 1 : -1;
            if (by < ay) {
                std::swap(ax, bx);
                std::swap(ay, by);
            }
            edges.push_back({ax, ay, bx, by, dir});
            top = std::min(top, ay);
            bottom = std::max(bottom, by);
        }
    }
    if (edges.empty()) return;
    const QRect shown = SurfaceBounds().toAlignedRect();
    top = std::max(top, static_cast<long long>(shown.top()));
    bottom = std::min(bottom, static_cast<long long>(shown.bottom()) + 1);
    const bool winding = path.fillRule() == Qt::WindingFill;
    std::vector<std::pair<long long, int>> crossings;
    std::vector<QRect> spans;
    constexpr std::size_t kBatch = 4096;
    const auto flush = [&] {
        if (!spans.empty()) p_.drawRects(spans.data(), static_cast<int>(spans.size()));
        spans.clear();
    };
    const auto span = [&](long long from, long long to, long long y) {  // pixels from..to-1
        from = std::max(from, static_cast<long long>(shown.left()));
        to = std::min(to, static_cast<long long>(shown.right()) + 1);
        if (from >= to) return;
        spans.emplace_back(static_cast<int>(from), static_cast<int>(y), static_cast<int>(to - from), 1);
        if (spans.size() >= kBatch) flush();
    };
    for (long long y = top; y < bottom; ++y) {
        // Each edge crosses the row of pixel centres at y from its upper end on, not at its
        // lower end; a pixel is inside from the first centre at or right of a crossing.
        crossings.clear();
        for (const Edge& e : edges)
            if (y >= e.y0 && y < e.y1) crossings.emplace_back(CeilDiv(e.x0 * (e.y1 - e.y0) + (y - e.y0) * (e.x1 - e.x0), e.y1 - e.y0), e.dir);
        std::sort(crossings.begin(), crossings.end());
        if (!winding) {
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) span(crossings[i].first, crossings[i + 1].first, y);
            continue;
        }
        int count = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            count += crossings[i].second;
            if (count != 0) span(crossings[i].first, crossings[i + 1].first, y);
        }
    }
    flush();
}

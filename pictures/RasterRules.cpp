// SPDX-License-Identifier: MIT
// The system's raster rules: one-pixel lines and their styles, fills by spans, the pixels'
// centres, the binary raster operations and the hatches.
#include "RasterRules.h"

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

std::vector<int> OnePixelPattern(const PenSpec& pen) {
    switch (pen.style) {
        case kPsDash: return {kDash.begin(), kDash.end()};
        case kPsDot: return {kDot.begin(), kDot.end()};
        case kPsDashDot: return {kDashDot.begin(), kDashDot.end()};
        case kPsDashDotDot: return {kDashDotDot.begin(), kDashDotDot.end()};
        case kPsAlternate: return {kAlternate.begin(), kAlternate.end()};
        case kPsUserStyle: {
            std::vector<int> pattern;
            for (double d : pen.dashes) pattern.push_back(static_cast<int>(std::clamp(d, 1.0, 4096.0)));
            if (pattern.size() % 2 != 0) pattern.insert(pattern.end(), pattern.begin(), pattern.end());  // an odd list runs twice
            return pattern;
        }
        default: return {};
    }
}

void DrawOnePixelLine(QPainter& painter, WorkMeter& meter, const QPolygonF& surface, bool closed, const std::vector<int>& pattern,
                      const QRect& shown, const QColor& ink, const std::optional<QColor>& gap) {
    std::vector<QPoint> at;
    at.reserve(static_cast<std::size_t>(surface.size()) + 1);
    for (const QPointF& p : surface) at.emplace_back(static_cast<int>(WholePixel(p.x())), static_cast<int>(WholePixel(p.y())));
    if (closed) at.push_back(at.front());
    long long period = 0;
    for (int d : pattern) period += d;
    // The pixels go to the painter a batch at a time, so that a long line holds little.
    std::vector<QPoint> inked, gaps;
    constexpr std::size_t kBatch = 4096;
    const auto flush = [&] {
        if (!gaps.empty() && gap) {
            painter.setPen(QPen(*gap, 1));
            painter.drawPoints(gaps.data(), static_cast<int>(gaps.size()));
        }
        if (!inked.empty()) {
            painter.setPen(QPen(ink, 1));
            painter.drawPoints(inked.data(), static_cast<int>(inked.size()));
        }
        inked.clear();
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
            meter.Charge(static_cast<double>(last - first + 1) * work_cost::kPixel);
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
                (on ? inked : gaps).push_back(p);
                if (inked.size() + gaps.size() >= kBatch) flush();
            }
        }
        phase = (phase + n) % std::max(period, 1LL);
    }
    flush();
}

std::optional<QPainter::CompositionMode> Rop2Mode(int rop2) {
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
    const int rop = rop2 >= 1 && rop2 <= 16 ? rop2 : 13;
    if (rop == 11) return std::nullopt;  // R2_NOP
    return kModes[static_cast<std::size_t>(rop)];
}

void FillSpans(QPainter& painter, const QPainterPath& path, const QRect& shown) {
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
    top = std::max(top, static_cast<long long>(shown.top()));
    bottom = std::min(bottom, static_cast<long long>(shown.bottom()) + 1);
    const bool winding = path.fillRule() == Qt::WindingFill;
    std::vector<std::pair<long long, int>> crossings;
    std::vector<QRect> spans;
    constexpr std::size_t kBatch = 4096;
    const auto flush = [&] {
        if (!spans.empty()) painter.drawRects(spans.data(), static_cast<int>(spans.size()));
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

namespace {
// A fill takes the pixels whose centres lie inside the shape. The toolkit takes a pixel whose
// centre lies on an edge as inside to the right of it: the shape stands a fraction of its grid
// short of the centres.
constexpr double kToCentre = 0.5 - 1.0 / 64;  // the toolkit rasterises in 64ths of a pixel
}  // namespace

QPainterPath OnPixelCentres(const QPainterPath& path) {
    if (HasCurves(path)) return path.translated(kToCentre, kToCentre);
    QPainterPath snapped = path;
    for (int i = 0; i < snapped.elementCount(); ++i) {
        const QPainterPath::Element e = snapped.elementAt(i);
        snapped.setElementPositionAt(i, WholePixel(e.x) + kToCentre, WholePixel(e.y) + kToCentre);
    }
    return snapped;
}

bool HasCurves(const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).isCurveTo()) return true;
    return false;
}

// Horizontal lines on the fourth row, vertical ones on the fifth column, diagonals through the
// corner (HS_FDIAGONAL down to the right, HS_BDIAGONAL up), and the two crosses of them. The rest
// of the tile is the background colour when the background is opaque, else left as it is.
QImage HatchTile(int hatch, QRgb colour, std::optional<QRgb> background) {
    QImage tile(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool horizontal = y == 3, vertical = x == 4, down = (x - y + 8) % 8 == 0, up = (x + y) % 8 == 7;
            bool on = horizontal;
            switch (hatch) {
                case 1: on = vertical; break;              // HS_VERTICAL
                case 2: on = down; break;                  // HS_FDIAGONAL
                case 3: on = up; break;                    // HS_BDIAGONAL
                case 4: on = horizontal || vertical; break;  // HS_CROSS
                case 5: on = down || up; break;            // HS_DIAGCROSS
                default: break;                            // HS_HORIZONTAL
            }
            tile.setPixel(x, y, on ? (colour | 0xFF000000u) : background ? (*background | 0xFF000000u) : 0u);
        }
    return tile;
}

// SPDX-License-Identifier: MIT
// Pens, brushes, shapes and paths.
#include "MetafileCanvas.h"

#include <QPainterPath>

#include "PictureMemory.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxPenWidth = 4096;
}  // namespace

// The pen's width on the surface in whole pixels, as the system rounds it.
double MetafileCanvas::PenWidthOnSurface() const { return std::min(std::max(std::round(dc_.pen.width * PenScale()), 1.0), kMaxPenWidth); }

// How far the pen's stroke reaches beyond the line on the surface: a wide pen costs its area,
// and a miter join may reach out to the miter limit.
double MetafileCanvas::PenReach() const {
    if (dc_.pen.style == kPsNull) return 0;
    const double width = PenWidthOnSurface();
    const double miter = dc_.pen.join == PenJoin::Miter ? std::max(std::min(dc_.miterLimit, 16.0), 1.0) : 1.5;
    return width / 2 * miter;
}

void MetafileCanvas::ApplyPen() {
    if (dc_.pen.style == kPsNull) {
        p_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(dc_.pen.color);
    pen.setWidthF(PenWidthOnSurface());
    // A wide pen of CreatePen draws solid whatever its style; a geometric one keeps its dashes.
    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    const bool styled = dc_.pen.geometric && dc_.pen.style >= kPsDash && dc_.pen.style <= kPsDashDotDot;
    pen.setStyle(styled ? styles[dc_.pen.style] : Qt::SolidLine);
    if (const QList<qreal> dashes = UserDashes(); !dashes.isEmpty()) pen.setDashPattern(dashes);
    pen.setCapStyle(dc_.pen.cap == PenCap::Flat ? Qt::FlatCap : dc_.pen.cap == PenCap::Square ? Qt::SquareCap : Qt::RoundCap);
    pen.setJoinStyle(dc_.pen.join == PenJoin::Miter ? Qt::MiterJoin : dc_.pen.join == PenJoin::Bevel ? Qt::BevelJoin : Qt::RoundJoin);
    // The system's limit is the miter's length over the width; the toolkit's counts from the
    // join's centre.
    pen.setMiterLimit(std::max(dc_.miterLimit, 1.0) / 2);
    p_.setPen(pen);
}

// The toolkit strokes a wide pen into an outline of its own, two sides a segment and a curve
// for each round join and cap, flattened at the pen's radius (the wider, the more points): it
// is paid for and its memory leased before it is made.
MemoryLease MetafileCanvas::LeaseStroke(std::size_t elements) {
    if (dc_.pen.style == kPsNull || CosmeticPen()) return {};
    const double width = PenWidthOnSurface();
    const bool round = dc_.pen.join == PenJoin::Round || dc_.pen.cap == PenCap::Round;
    const double perElement = 4 + (round ? 4 * std::min(512.0, 1 + 4 * std::ceil(std::sqrt(2 * width + 1))) : 0);
    Spend(static_cast<double>(elements + 1) * perElement * work_cost::kPoint);
    return MemoryLease(picture_memory::Bytes(elements + 1, static_cast<std::size_t>(perElement) * 2 * sizeof(QPainterPath::Element)));
}

// The system's hatches, eight pixels square and laid from the surface's corner: horizontal
// lines on the fourth row, vertical ones on the fifth column, diagonals through the corner
// (HS_FDIAGONAL down to the right, HS_BDIAGONAL up), and the two crosses of them. The rest of
// the tile is the background colour when the background is opaque, else left as it is.
QImage MetafileCanvas::HatchTile(int hatch, QRgb colour, std::optional<QRgb> background) {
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

void MetafileCanvas::ApplyBrush() {
    if (dc_.brush.style == 1) {
        p_.setBrush(Qt::NoBrush);
        return;
    }
    if (dc_.brush.style == 2) {
        p_.setBrush(QBrush(HatchTile(dc_.brush.hatch, dc_.brush.color.rgb(), dc_.opaque ? std::optional<QRgb>(dc_.bkColor.rgb()) : std::nullopt)));
        return;
    }
    if (dc_.brush.style == 3 && dc_.brush.pattern != nullptr) {
        const PatternSpec& pattern = *dc_.brush.pattern;
        if (!pattern.mono) {
            p_.setBrush(QBrush(pattern.image.Image()));
            return;
        }
        const QRgb fore = dc_.textColor.rgb(), back = dc_.bkColor.rgb();
        if (pattern.tile.IsNull() || pattern.fore != fore || pattern.back != back) {
            const QImage& indices = pattern.image.Image();
            Spend(static_cast<double>(indices.width()) * indices.height() * work_cost::kCopiedPixel);
            pattern.tile = LeasedImage();
            pattern.tile = LeasedImage(indices.width(), indices.height(), QImage::Format_RGB32);
            for (int y = 0; y < indices.height(); ++y) {
                const uchar* in = indices.constScanLine(y);
                auto* out = reinterpret_cast<QRgb*>(pattern.tile.Pixels().scanLine(y));
                for (int x = 0; x < indices.width(); ++x) out[x] = in[x] != 0 ? back : fore;
            }
            pattern.fore = fore;
            pattern.back = back;
        }
        p_.setBrush(QBrush(pattern.tile.Image()));
        return;
    }
    p_.setBrush(dc_.brush.color);
}

void MetafileCanvas::Shape(const QPainterPath& logical, bool fill) {
    Spend(logical.elementCount() * work_cost::kPoint);  // made, and mapped below
    const QTransform t = Full();
    const QRectF controls = t.mapRect(logical.controlPointRect());
    if (!Sane(QPolygonF(controls))) return;
    if (pathOpen_) {
        AddToPath(t.map(logical));
        return;
    }
    const double reach = PenReach() + 1;
    const QRectF reached = controls.adjusted(-reach, -reach, reach, reach);
    if (!UseClip() || !MayShow(reached)) return;
    const QPainterPath path = t.map(logical);
    const MemoryLease flattened = SpendFlattening(path);
    SpendDrawing(reached, static_cast<std::size_t>(path.elementCount()));
    if (fill) SpendPattern(reached);
    SpendDashes(path);
    const MemoryLease stroke = LeaseStroke(static_cast<std::size_t>(path.elementCount()));
    // A one-pixel pen outlines a shape of straight edges pixel by pixel, after its fill.
    const bool curved = HasCurves(path);
    const bool outlined = CosmeticPen() && !curved;
    p_.save();
    if (UseRop2()) {
        if (fill) {
            p_.setPen(Qt::NoPen);
            ApplyBrush();
            if (curved) p_.drawPath(OnPixelCentres(path));
            else FillSpans(path);
        }
        p_.setBrush(Qt::NoBrush);
        if (!outlined && !curved && dc_.pen.style != kPsNull) {
            ApplyPen();
            p_.drawPath(OnPixelCentres(path));
        }
        if (curved && dc_.pen.style != kPsNull) {
            // The system outlines a curve inside its box: from the first pixel to the last.
            const QRectF box = path.controlPointRect();
            const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath outline = path;
            if (inner.width() > 0 && inner.height() > 0) {
                const double sx = inner.width() / box.width(), sy = inner.height() / box.height();
                outline = QTransform(sx, 0, 0, sy, inner.left() - box.left() * sx, inner.top() - box.top() * sy).map(path);
            }
            ApplyPen();
            p_.setBrush(Qt::NoBrush);
            p_.drawPath(outline);
        }
    }
    p_.restore();
    if (outlined) {
        for (const QPolygonF& figure : path.toSubpathPolygons()) {
            const bool closed = figure.size() > 2 && figure.isClosed();
            CosmeticPolyline(closed ? QPolygonF(figure.mid(0, figure.size() - 1)) : figure, closed);
        }
    }
}

// The system's coordinates name pixels, the toolkit's the corners between them: a fill takes the
// pixels whose centres lie inside the shape, its corners on whole pixels. The toolkit takes a
// pixel whose centre lies on an edge as inside to the right of it: the shape stands a
// fraction of its grid short of the centres.
constexpr double kToCentre = 0.5 - 1.0 / 64;  // the toolkit rasterises in 64ths of a pixel

QPainterPath MetafileCanvas::OnPixelCentres(const QPainterPath& path) {
    if (HasCurves(path)) return path.translated(kToCentre, kToCentre);
    QPainterPath snapped = path;
    for (int i = 0; i < snapped.elementCount(); ++i) {
        const QPainterPath::Element e = snapped.elementAt(i);
        snapped.setElementPositionAt(i, WholePixel(e.x) + kToCentre, WholePixel(e.y) + kToCentre);
    }
    return snapped;
}

bool MetafileCanvas::HasCurves(const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).isCurveTo()) return true;
    return false;
}

void MetafileCanvas::SpendPattern(const QRectF& deviceBounds) {
    if (dc_.brush.style != 2 && dc_.brush.style != 3) return;
    const QRectF drawn = deviceBounds.intersected(SurfaceBounds());
    Spend(std::max(drawn.width(), 1.0) * std::max(drawn.height(), 1.0) * (work_cost::kPatternPixel - work_cost::kPixel));
}

// A geometric pen's own dash and gap lengths, in its widths as the toolkit takes them; each at
// least a pixel long. None for any other pen.
QList<qreal> MetafileCanvas::UserDashes() const {
    QList<qreal> dashes;
    if (!dc_.pen.geometric || dc_.pen.style != kPsUserStyle || dc_.pen.dashes.empty()) return dashes;
    const double width = PenWidthOnSurface();
    for (double d : dc_.pen.dashes) dashes.append(std::clamp(d * PenScale(), 1.0, kMaxPenWidth) / width);
    if (dashes.size() % 2 != 0) dashes.append(dashes);
    return dashes;
}

void MetafileCanvas::SpendDashes(const QPainterPath& device) {
    // The toolkit cuts a dashed line into its dashes along all of its length, off the surface
    // too, and strokes each: so many dashes as the length holds periods of the pattern (in pen
    // widths: dash 4 and 2, dot 1 and 2, dash-dot 9, dash-dot-dot 12).
    static constexpr double kPeriods[] = {0, 6, 3, 9, 12};
    // Only a geometric pen is dashed by the toolkit; a one-pixel one is drawn pixel by pixel.
    if (!dc_.pen.geometric || CosmeticPen()) return;
    double period = 0;
    if (dc_.pen.style >= kPsDash && dc_.pen.style <= kPsDashDotDot) period = kPeriods[dc_.pen.style];
    for (qreal d : UserDashes()) period += d;
    if (period <= 0) return;
    const int n = device.elementCount();
    Spend(n * work_cost::kPoint);  // the walk below
    double length = 0;  // along the control points: at least as long as the curves they shape
    for (int i = 1; i < n; ++i) {
        const QPainterPath::Element a = device.elementAt(i - 1), b = device.elementAt(i);
        if (!b.isMoveTo()) length += std::hypot(b.x - a.x, b.y - a.y);
    }
    const double width = PenWidthOnSurface();
    const double dashes = length / (period * width) + 1;
    if (!(dashes <= kMaxDashes)) throw EndOfPicture{};
    Spend(dashes * work_cost::kDash);
}

void MetafileCanvas::GrowPath(std::size_t more) {
    const std::size_t elements = static_cast<std::size_t>(path_.elementCount()) + more;
    if (more > kMaxPathElements || elements > kMaxPathElements) throw EndOfPicture{};
    Spend(static_cast<double>(more) * work_cost::kPoint);
    // The toolkit's element list grows by doubling: half as much again may be held while it does.
    const std::size_t bytes = picture_memory::Bytes(elements, 2 * sizeof(QPainterPath::Element));
    if (bytes > pathLease_.Size()) {
        const std::size_t want = std::max(bytes, 2 * pathLease_.Size());
        pathLease_ = MemoryLease();
        pathLease_ = MemoryLease(want);
    }
}

void MetafileCanvas::AddToPath(const QPainterPath& device) {
    GrowPath(static_cast<std::size_t>(device.elementCount()));
    path_.addPath(device);
}

void MetafileCanvas::Polygon(const QPolygonF& poly) {
    SpendPoints(static_cast<std::size_t>(poly.size()));
    QPainterPath path;
    path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    path.addPolygon(poly);
    path.closeSubpath();
    Shape(path, true);
}

void MetafileCanvas::PolyPolygon(const std::vector<QPolygonF>& polys) {
    std::size_t points = 0;
    for (const auto& poly : polys) points += static_cast<std::size_t>(poly.size());
    SpendPoints(points);
    QPainterPath path;
    path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& poly : polys) {
        path.addPolygon(poly);
        path.closeSubpath();
    }
    Shape(path, true);
}

void MetafileCanvas::Polyline(const QPolygonF& poly) {
    SpendPoints(static_cast<std::size_t>(poly.size()));
    const QPolygonF mapped = Full().map(poly);
    if (!Sane(mapped) || mapped.isEmpty()) return;
    if (pathOpen_) {
        // A line from where the figure stands goes on with it; any other begins a new one.
        GrowPath(static_cast<std::size_t>(mapped.size()));
        if (path_.elementCount() == 0 || path_.currentPosition() != mapped.front()) path_.moveTo(mapped.front());
        for (qsizetype i = 1; i < mapped.size(); ++i) path_.lineTo(mapped[i]);
        return;
    }
    const double reach = PenReach() + 1;
    const QRectF reached = mapped.boundingRect().adjusted(-reach, -reach, reach, reach);
    if (!UseClip() || !MayShow(reached)) return;
    SpendDrawing(reached, static_cast<std::size_t>(mapped.size()));
    if (CosmeticPen()) {
        CosmeticPolyline(mapped, false);
        return;
    }
    QPainterPath line;
    line.addPolygon(mapped);
    SpendDashes(line);
    const MemoryLease stroke = LeaseStroke(static_cast<std::size_t>(mapped.size()));
    p_.save();
    if (UseRop2()) {
        ApplyPen();
        p_.setBrush(Qt::NoBrush);
        p_.drawPath(OnPixelCentres(line));
    }
    p_.restore();
}

void MetafileCanvas::Pixel(const QPointF& at, const QColor& colour) {
    SpendPoints(1);
    if (pathOpen_) return;
    const QPointF device = PageToDevice().map(dc_.world.map(at));
    // The device pixel's square, as it lands in the destination.
    const QRectF square = deviceToDest_.mapRect(QRectF(std::floor(device.x()), std::floor(device.y()), 1, 1));
    if (!Sane(QPolygonF(square)) || !UseClip()) return;
    SpendDrawing(square, 4);
    p_.fillRect(square.toAlignedRect(), colour);
}

void MetafileCanvas::PolyBezier(const QPolygonF& points) {
    SpendPoints(static_cast<std::size_t>(points.size()));
    if (points.size() < 4) return;
    QPainterPath curve;
    curve.moveTo(points[0]);
    for (qsizetype i = 1; i + 2 < points.size(); i += 3) curve.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (pathOpen_) {
        const QPainterPath mapped = Full().map(curve);
        if (!Sane(QPolygonF(mapped.controlPointRect()))) return;
        GrowPath(static_cast<std::size_t>(mapped.elementCount()));
        if (path_.elementCount() > 0 && path_.currentPosition() == mapped.elementAt(0)) {
            for (int i = 1; i + 2 < mapped.elementCount(); i += 3)
                path_.cubicTo(mapped.elementAt(i), mapped.elementAt(i + 1), mapped.elementAt(i + 2));
        } else {
            path_.addPath(mapped);
        }
        return;
    }
    Shape(curve, false);
}

// --- paths -----------------------------------------------------------------------------------

void MetafileCanvas::BeginPath() {
    path_ = QPainterPath();
    pathLease_ = MemoryLease();
    pathOpen_ = true;
}

void MetafileCanvas::AbortPath() {
    path_ = QPainterPath();
    pathLease_ = MemoryLease();
    pathOpen_ = false;
}

void MetafileCanvas::CloseFigure() {
    if (!pathOpen_) return;
    GrowPath(1);
    path_.closeSubpath();
}

void MetafileCanvas::MoveTo(const QPointF& to) {
    dc_.position = to;
    if (!pathOpen_) return;
    const QPointF mapped = Full().map(to);
    if (!Sane(QPolygonF({mapped}))) return;
    GrowPath(1);
    path_.moveTo(mapped);
}

void MetafileCanvas::DrawPath(bool stroke, bool fill) {
    QPainterPath path = path_;
    const MemoryLease held = std::move(pathLease_);
    path_ = QPainterPath();
    pathOpen_ = false;
    if (path.isEmpty() || !UseClip()) return;
    path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    const double reach = (stroke ? PenReach() : 0) + 1;
    const QRectF reached = path.controlPointRect().adjusted(-reach, -reach, reach, reach);
    if (!MayShow(reached)) return;
    const MemoryLease flattened = SpendFlattening(path);
    SpendDrawing(reached, static_cast<std::size_t>(path.elementCount()));
    if (fill) SpendPattern(reached);
    if (stroke) SpendDashes(path);
    const MemoryLease outline = stroke ? LeaseStroke(static_cast<std::size_t>(path.elementCount())) : MemoryLease();
    p_.save();
    if (UseRop2()) {
        if (fill) {
            p_.setPen(Qt::NoPen);
            ApplyBrush();
            if (HasCurves(path)) p_.drawPath(path);
            else FillSpans(path);
        }
        if (stroke) {
            // A stroke stands on the pixels' centres (a copy of the path, leased as the path is).
            const MemoryLease copy(picture_memory::Bytes(static_cast<std::size_t>(path.elementCount()) + 1, sizeof(QPainterPath::Element)));
            ApplyPen();
            p_.setBrush(Qt::NoBrush);
            p_.drawPath(OnPixelCentres(path));
        }
    }
    p_.restore();
}


void MetafileCanvas::LineTo(const QPointF& to) {
    Polyline(QPolygonF({dc_.position, to}));
    dc_.position = to;
}

void MetafileCanvas::Rect(const QRectF& r) {
    QPainterPath path;
    path.addRect(r.normalized());
    Shape(path, true);
}

void MetafileCanvas::RoundRect(const QRectF& r, double w, double h) {
    QPainterPath path;
    path.addRoundedRect(r.normalized(), std::abs(w) / 2, std::abs(h) / 2);
    Shape(path, true);
}

void MetafileCanvas::Ellipse(const QRectF& r) {
    QPainterPath path;
    path.addEllipse(r.normalized());
    Shape(path, true);
}

void MetafileCanvas::ArcShape(const QRectF& box, const QPointF& start, const QPointF& end, ArcKind kind) {
    const QRectF r = box.normalized();
    if (r.width() <= 0 || r.height() <= 0) return;
    const QPointF c = r.center();
    const double a0 = std::atan2(-(start.y() - c.y()) * r.width(), (start.x() - c.x()) * r.height()) * 180 / M_PI;
    const double a1 = std::atan2(-(end.y() - c.y()) * r.width(), (end.x() - c.x()) * r.height()) * 180 / M_PI;
    double sweep = a1 - a0;
    if (sweep <= 0) sweep += 360;
    QPainterPath path;
    if (kind == ArcKind::Pie) path.moveTo(c);
    path.arcMoveTo(r, a0);
    if (kind == ArcKind::Pie) {
        path.moveTo(c);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else {
        path.arcTo(r, a0, sweep);
        if (kind == ArcKind::Chord) path.closeSubpath();
    }
    Shape(path, kind != ArcKind::Arc);
}

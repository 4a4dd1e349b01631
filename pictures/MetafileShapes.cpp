// SPDX-License-Identifier: MIT
// Shapes: lines, polygons, curves, rectangles, ellipses, arcs and pixels, and the records that
// draw them.
#include "MetafileCanvas.h"
#include "MetafilePlay.h"

#include <QPainterPath>

#include "PictureMemory.h"
#include "RasterRules.h"

#include <algorithm>
#include <cmath>

// Maps a logical figure to the surface, then adds it to the open path or paints it at once, the
// fill first and the outline over it. Its mapped control points box it in, curves too, so the
// checks need only that box.
void MetafileCanvas::Shape(const QPainterPath& logical, bool fill) {
    Spend(logical.elementCount() * work_cost::kPoint);  // made, and mapped below
    const QTransform t = Full();
    const QRectF controls = t.mapRect(logical.controlPointRect());
    if (!Sane(QPolygonF(controls))) return;
    // An open path holds surface coordinates, mapped with the transform in force now; DrawPath
    // does not map them again. Nothing is painted here, and `fill` has no say.
    if (path_.Open()) {
        path_.Add(t.map(logical));
        return;
    }
    const PenOnSurface pen = Pen();
    // With a mitered pen 10 pixels wide and a miter limit of 10, Reach gives 10 / 2 * 10 = 50, so
    // the box grows by 51 on each side. With a null pen it still grows by 1.
    const double reach = pen.Reach() + 1;
    const QRectF reached = controls.adjusted(-reach, -reach, reach, reach);
    if (!clip_.Use(dc_.clip) || !clip_.MayShow(reached)) return;
    const QPainterPath path = t.map(logical);
    // This lease and the stroke's below are named so that they last until the function returns,
    // past the painting they are for.
    const MemoryLease flattened = SpendFlattening(meter_, path);
    SpendDrawing(reached, static_cast<std::size_t>(path.elementCount()));
    if (fill) SpendPattern(meter_, dc_.brush, reached, SurfaceBounds());
    pen.SpendDashes(meter_, path);
    const MemoryLease stroke = pen.LeaseStroke(meter_, static_cast<std::size_t>(path.elementCount()));
    // A one-pixel pen outlines a shape of straight edges pixel by pixel, after its fill.
    const bool curved = HasCurves(path);
    // A one-pixel pen on a curve stays with the toolkit, in the curved branch below. A null pen is
    // not OnePixel, so it never counts as outlined.
    const bool outlined = pen.OnePixel() && !curved;
    p_.save();
    if (UseRop2()) {
        if (fill) {
            p_.setPen(Qt::NoPen);
            p_.setBrush(ToolkitBrush(dc_, meter_));
            if (curved) p_.drawPath(OnPixelCentres(path));
            else FillSpans(p_, path, SurfaceBounds().toAlignedRect());
        }
        p_.setBrush(Qt::NoBrush);
        // The fill above left no pen, and this stroke must not fill again, hence the empty brush.
        // Outlined shapes wait until after the restore.
        if (!outlined && !curved && dc_.pen.style != kPsNull) {
            p_.setPen(pen.ToolkitPen());
            p_.drawPath(OnPixelCentres(path));
        }
        if (curved && dc_.pen.style != kPsNull) {
            // The system outlines a curve inside its box: from the first pixel to the last.
            const QRectF box = path.controlPointRect();
            // A box from 20 to 30 shrinks to 20.5 to 29.5: the scale is 9 / 10 = 0.9 and the
            // offset 20.5 - 20 * 0.9 = 2.5, so 20 lands on 20.5 and 30 on 29.5.
            const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath outline = path;
            // A box a pixel wide or high, or less, has nothing left once inset, so its outline is
            // drawn unscaled. The test also keeps the divisions below from a zero width or height.
            if (inner.width() > 0 && inner.height() > 0) {
                const double sx = inner.width() / box.width(), sy = inner.height() / box.height();
                outline = QTransform(sx, 0, 0, sy, inner.left() - box.left() * sx, inner.top() - box.top() * sy).map(path);
            }
            p_.setPen(pen.ToolkitPen());
            p_.setBrush(Qt::NoBrush);
            p_.drawPath(outline);
        }
    }
    p_.restore();
    if (outlined) {
        for (const QPolygonF& figure : path.toSubpathPolygons()) {
            // A closed figure repeats its first point at its end. CosmeticPolyline closes it by
            // the flag instead, so the repeat is dropped: a rectangle's five points become four. A
            // figure of two points stays an open line.
            const bool closed = figure.size() > 2 && figure.isClosed();
            CosmeticPolyline(closed ? QPolygonF(figure.mid(0, figure.size() - 1)) : figure, closed);
        }
    }
}

// Sets the painter to the state's raster operation. On false there is no mode for it and the
// callers paint nothing. Call it between save and restore, or the mode would stay on for later
// drawing.
bool MetafileCanvas::UseRop2() {
    const std::optional<QPainter::CompositionMode> mode = Rop2Mode(dc_.rop2);
    if (mode) p_.setCompositionMode(*mode);
    return mode.has_value();
}

// Draws a line of one-pixel width through points already on the surface. The callers have set the
// clip and paid for the drawing. With `closed`, the points must not repeat the first one at the
// end.
void MetafileCanvas::CosmeticPolyline(const QPolygonF& surface, bool closed) {
    if (surface.size() < 2) return;
    const QRect shown = SurfaceBounds().toAlignedRect().adjusted(-1, -1, 1, 1);
    p_.save();
    if (UseRop2()) {
        p_.setBrush(Qt::NoBrush);
        DrawOnePixelLine(p_, meter_, surface, closed, OnePixelPattern(dc_.pen), shown, dc_.pen.color,
                         dc_.opaque ? std::optional<QColor>(dc_.bkColor) : std::nullopt);
    }
    p_.restore();
}

// Paid for by its points before the path is built. Closing the path adds the edge back to the
// first point, which the record need not repeat.
void MetafileCanvas::Polygon(const QPolygonF& poly) {
    SpendPoints(static_cast<std::size_t>(poly.size()));
    QPainterPath path;
    path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    path.addPolygon(poly);
    path.closeSubpath();
    Shape(path, true);
}

// All the figures go into one path, so the fill rule counts across them: under the odd-even rule a
// square inside another leaves a hole, where two separate polygons would both be filled.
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

// Does not go through Shape, as a line has no inside to fill: the points are mapped once and the
// brush is never used. LineTo and each figure of a poly-polyline come here too.
void MetafileCanvas::Polyline(const QPolygonF& poly) {
    SpendPoints(static_cast<std::size_t>(poly.size()));
    const QPolygonF mapped = Full().map(poly);
    if (!Sane(mapped) || mapped.isEmpty()) return;
    if (path_.Open()) {
        path_.AddLine(mapped);
        return;
    }
    const PenOnSurface pen = Pen();
    const double reach = pen.Reach() + 1;
    const QRectF reached = mapped.boundingRect().adjusted(-reach, -reach, reach, reach);
    if (!clip_.Use(dc_.clip) || !clip_.MayShow(reached)) return;
    SpendDrawing(reached, static_cast<std::size_t>(mapped.size()));
    if (pen.OnePixel()) {
        CosmeticPolyline(mapped, false);
        return;
    }
    QPainterPath line;
    line.addPolygon(mapped);
    // Paid for before the painter's state is saved: SpendDashes throws EndOfPicture when there are
    // too many dashes, and a throw after save would skip the restore.
    pen.SpendDashes(meter_, line);
    const MemoryLease stroke = pen.LeaseStroke(meter_, static_cast<std::size_t>(mapped.size()));
    p_.save();
    if (UseRop2()) {
        p_.setPen(pen.ToolkitPen());
        p_.setBrush(Qt::NoBrush);
        p_.drawPath(OnPixelCentres(line));
    }
    p_.restore();
}

// Needs neither pen nor brush, only the colour given. While a path is open the pixel is dropped:
// it adds nothing to the path.
void MetafileCanvas::Pixel(const QPointF& at, const QColor& colour) {
    SpendPoints(1);
    if (path_.Open()) return;
    // One pixel of the surface, where the point lands, rounded to the nearest: the GDI sets one
    // pixel whatever the picture's scale.
    const QPointF surface = Full().map(at);
    // Must come before the casts to int below, since converting a double outside the range of int
    // is undefined.
    if (!Sane(QPolygonF{surface}) || !clip_.Use(dc_.clip)) return;
    const QRect one(static_cast<int>(WholePixel(surface.x())), static_cast<int>(WholePixel(surface.y())), 1, 1);
    SpendDrawing(QRectF(one), 4);
    p_.fillRect(one, colour);
}

// The first point starts the curve and each three after it add a piece: two control points and an
// end. Fewer than four points make no curve.
void MetafileCanvas::PolyBezier(const QPolygonF& points) {
    SpendPoints(static_cast<std::size_t>(points.size()));
    if (points.size() < 4) return;
    QPainterPath curve;
    curve.moveTo(points[0]);
    // Seven points give two pieces, at i = 1 and i = 4. Six give one, and the last two points go
    // unused.
    for (qsizetype i = 1; i + 2 < points.size(); i += 3) curve.cubicTo(points[i], points[i + 1], points[i + 2]);
    // An open path takes these through AddCurves, not through the Add that Shape uses for whole
    // figures, so this case is settled before Shape is called.
    if (path_.Open()) {
        const QPainterPath mapped = Full().map(curve);
        if (Sane(QPolygonF(mapped.controlPointRect()))) path_.AddCurves(mapped);
        return;
    }
    Shape(curve, false);
}

// The line starts at the current position, so the position moves only after the line is made. It
// moves even when the line is clipped away or went into an open path.
void MetafileCanvas::LineTo(const QPointF& to) {
    Polyline(QPolygonF({dc_.position, to}));
    dc_.position = to;
}

// The corners may come in any order: (10, 20) to (0, 5) becomes a box at (0, 5), 10 wide and 15
// high.
void MetafileCanvas::Rect(const QRectF& r) {
    QPainterPath path;
    path.addRect(r.normalized());
    Shape(path, true);
}

// The records give the full width and height of the corner's ellipse, the toolkit takes its radii:
// 20 by 10 becomes 10 and 5. The signs do not count.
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

// Start and end only give directions from the box's centre and need not lie on the ellipse. The
// arc runs from the one to the other by growing toolkit angle, which is counterclockwise on a y
// axis that points down.
void MetafileCanvas::ArcShape(const QRectF& box, const QPointF& start, const QPointF& end, ArcKind kind) {
    const QRectF r = box.normalized();
    if (r.width() <= 0 || r.height() <= 0) return;
    const QPointF c = r.center();
    // Each offset is multiplied by the other side of the box, which undoes the ellipse's stretch,
    // and y is negated because it grows downwards. In a box 200 by 100 at the origin, a start at
    // (200, 0) is 100 right and 50 up of the centre: atan2(50 * 200, 100 * 100) is 45 degrees.
    const double a0 = std::atan2(-(start.y() - c.y()) * r.width(), (start.x() - c.x()) * r.height()) * 180 / M_PI;
    const double a1 = std::atan2(-(end.y() - c.y()) * r.width(), (end.x() - c.x()) * r.height()) * 180 / M_PI;
    double sweep = a1 - a0;
    // From 90 to 45 degrees the difference is -45, so the sweep becomes 315. Equal directions give
    // 0, which becomes the whole ellipse.
    if (sweep <= 0) sweep += 360;
    QPainterPath path;
    if (kind == ArcKind::Pie) path.moveTo(c);
    path.arcMoveTo(r, a0);
    if (kind == ArcKind::Pie) {
        // From the centre, arcTo first draws a line to the arc's start; closing the figure adds
        // the line from its end back to the centre.
        path.moveTo(c);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else {
        path.arcTo(r, a0, sweep);
        // Closing a chord joins the arc's end straight to its start. A plain arc stays open and is
        // not filled.
        if (kind == ArcKind::Chord) path.closeSubpath();
    }
    Shape(path, kind != ArcKind::Arc);
}

// Paints the path that the records before it built. Its points were mapped as they were added, so
// no transform is applied here. The path is taken even when the clip then hides it.
void MetafileCanvas::DrawPath(bool stroke, bool fill) {
    auto [path, held] = path_.Take();
    if (path.isEmpty() || !clip_.Use(dc_.clip)) return;
    // The fill rule is the state's at the time of drawing, whatever it was when the figures were
    // added.
    path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    const PenOnSurface pen = Pen();
    const double reach = (stroke ? pen.Reach() : 0) + 1;
    const QRectF reached = path.controlPointRect().adjusted(-reach, -reach, reach, reach);
    if (!clip_.MayShow(reached)) return;
    const MemoryLease flattened = SpendFlattening(meter_, path);
    SpendDrawing(reached, static_cast<std::size_t>(path.elementCount()));
    if (fill) SpendPattern(meter_, dc_.brush, reached, SurfaceBounds());
    if (stroke) pen.SpendDashes(meter_, path);
    const MemoryLease outline = stroke ? pen.LeaseStroke(meter_, static_cast<std::size_t>(path.elementCount())) : MemoryLease();
    p_.save();
    if (UseRop2()) {
        if (fill) {
            p_.setPen(Qt::NoPen);
            p_.setBrush(ToolkitBrush(dc_, meter_));
            if (HasCurves(path)) p_.drawPath(path);
            else FillSpans(p_, path, SurfaceBounds().toAlignedRect());
        }
        if (stroke) {
            // A stroke stands on the pixels' centres (a copy of the path, leased as the path is).
            const MemoryLease copy(picture_memory::Bytes(static_cast<std::size_t>(path.elementCount()) + 1, sizeof(QPainterPath::Element)));
            // Both must be set again, since a fill before this left no pen and its own brush: the
            // path would otherwise be filled a second time and not stroked.
            p_.setPen(pen.ToolkitPen());
            p_.setBrush(Qt::NoBrush);
            p_.drawPath(OnPixelCentres(path));
        }
    }
    p_.restore();
}

// The position stays in logical units, so a later LineTo maps it with the transform in force by
// then. An open path gets the point mapped now.
void MetafileCanvas::MoveTo(const QPointF& to) {
    dc_.position = to;
    if (!path_.Open()) return;
    const QPointF mapped = Full().map(to);
    if (Sane(QPolygonF({mapped}))) path_.MoveTo(mapped);
}

// --- the records of shapes ----------------------------------------------------------------

namespace {

// [MS-EMF] 2.3.5.28 to 2.3.5.31, the records of several figures: bounds, the number of figures
// and of all their points, each figure's count, then the points.
std::vector<QPolygonF> EmfPolyPolys(MetafileRecord& r, bool small) {
    r.Skip(16);  // bounds
    const std::uint32_t polys = r.U32(), total = r.U32();
    // Checked before the counts are read, so a false number of figures ends the picture before the
    // list grows.
    r.Need(static_cast<std::size_t>(polys) * 4);
    std::vector<std::uint32_t> counts;
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < polys; ++i) {
        counts.push_back(r.U32());
        sum += counts.back();
    }
    // Summed in 64 bits: two counts of 0x80000000 would wrap to 0 in 32 bits and could match a
    // false total.
    if (sum != total) throw EndOfPicture{};
    r.Need(static_cast<std::size_t>(sum) * (small ? 4 : 8));
    std::vector<QPolygonF> out;
    for (std::uint32_t c : counts) out.push_back(r.Points(c, small));
    return out;
}

// The points of a record of bounds, count and points ([MS-EMF] 2.3.5.16 EMR_POLYBEZIER and the
// others of its layout), each a PointL or, in the 16-bit records, a PointS ([MS-WMF] 2.2.2.15,
// 2.2.2.16).
QPolygonF EmfPoints(MetafileRecord& r, bool small) {
    r.Skip(16);  // bounds
    // The count is read as an argument, so the reader already stands at the first point when
    // Points begins.
    return r.Points(r.U32(), small);
}

// The points of a "to" record (bounds, count, points), from the current position on, which
// then moves to the last of them.
QPolygonF EmfFromPosition(DcState& dc, MetafileRecord& r, bool small) {
    QPolygonF poly = EmfPoints(r, small);
    // Without points the position stays where it was.
    if (poly.isEmpty()) return poly;
    // The old position becomes the first point, so three points of a Bezier record make the four
    // that one piece needs. The position moves here, before the drawing, because Polyline and
    // PolyBezier leave it alone.
    poly.prepend(dc.position);
    dc.position = poly.back();
    return poly;
}

// [MS-WMF] 2.2.2.17 PolyPolygon Object.
std::vector<QPolygonF> WmfPolyPolygon(MetafileRecord& r) {
    const std::uint16_t polys = r.U16();
    std::vector<std::uint16_t> counts;
    r.Need(static_cast<std::size_t>(polys) * 2);
    std::size_t total = 0;
    for (std::uint16_t i = 0; i < polys; ++i) {
        counts.push_back(r.U16());
        total += counts.back();
    }
    // This layout has no total of its own to compare with, so the sum of the counts is held
    // against the bytes left, 4 for each point, before any figure is built.
    r.Need(total * 4);
    std::vector<QPolygonF> all;
    for (std::uint16_t c : counts) all.push_back(r.Points(c, true));
    return all;
}

}  // namespace

// Reads each record's fields in the order they are stored and calls the canvas with them. On false
// nothing has been read, so the player can offer the record to the next concern.
bool PlayEmfShapes(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r) {
    switch (type) {
        // [MS-EMF] 2.3.5.22 EMR_POLYGON, 2.3.5.23 EMR_POLYGON16
        case EmfRecord::Polygon:
        case EmfRecord::Polygon16: canvas.Polygon(EmfPoints(r, type == EmfRecord::Polygon16)); return true;
        // [MS-EMF] 2.3.5.24 EMR_POLYLINE, 2.3.5.25 EMR_POLYLINE16
        case EmfRecord::Polyline:
        case EmfRecord::Polyline16: canvas.Polyline(EmfPoints(r, type == EmfRecord::Polyline16)); return true;
        // [MS-EMF] 2.3.5.26 EMR_POLYLINETO, 2.3.5.27 EMR_POLYLINETO16
        case EmfRecord::PolylineTo:
        case EmfRecord::PolylineTo16: canvas.Polyline(EmfFromPosition(canvas.Dc(), r, type == EmfRecord::PolylineTo16)); return true;
        // [MS-EMF] 2.3.5.30 EMR_POLYPOLYLINE, 2.3.5.31 EMR_POLYPOLYLINE16
        case EmfRecord::PolyPolyline:
        case EmfRecord::PolyPolyline16:
            // All the figures are read before the first is drawn, so a record cut short draws none
            // of them. The current position is neither used nor moved.
            for (const auto& poly : EmfPolyPolys(r, type == EmfRecord::PolyPolyline16)) canvas.Polyline(poly);
            return true;
        // [MS-EMF] 2.3.5.28 EMR_POLYPOLYGON, 2.3.5.29 EMR_POLYPOLYGON16
        case EmfRecord::PolyPolygon:
        case EmfRecord::PolyPolygon16: canvas.PolyPolygon(EmfPolyPolys(r, type == EmfRecord::PolyPolygon16)); return true;
        // [MS-EMF] 2.3.5.16 EMR_POLYBEZIER, 2.3.5.17 EMR_POLYBEZIER16
        case EmfRecord::PolyBezier:
        case EmfRecord::PolyBezier16: canvas.PolyBezier(EmfPoints(r, type == EmfRecord::PolyBezier16)); return true;
        // [MS-EMF] 2.3.5.18 EMR_POLYBEZIERTO, 2.3.5.19 EMR_POLYBEZIERTO16
        case EmfRecord::PolyBezierTo:
        case EmfRecord::PolyBezierTo16: canvas.PolyBezier(EmfFromPosition(canvas.Dc(), r, type == EmfRecord::PolyBezierTo16)); return true;
        // [MS-EMF] 2.3.11.4 EMR_MOVETOEX
        case EmfRecord::MoveToEx: canvas.MoveTo(r.PointL()); return true;
        // [MS-EMF] 2.3.5.13 EMR_LINETO
        case EmfRecord::LineTo: canvas.LineTo(r.PointL()); return true;
        // [MS-EMF] 2.3.5.36 EMR_SETPIXELV
        case EmfRecord::SetPixelV: {
            // The point is read in a statement of its own because it is stored before the colour,
            // and the order in which a call's arguments are evaluated is unspecified.
            const QPointF at = r.PointL();
            canvas.Pixel(at, ColorRef(r.U32()));
            return true;
        }
        // [MS-EMF] 2.3.5.5 EMR_ELLIPSE
        case EmfRecord::Ellipse: canvas.Ellipse(r.RectL()); return true;
        // [MS-EMF] 2.3.5.34 EMR_RECTANGLE
        case EmfRecord::Rectangle: canvas.Rect(r.RectL()); return true;
        // [MS-EMF] 2.3.5.35 EMR_ROUNDRECT
        case EmfRecord::RoundRect: {
            const QRectF box = r.RectL();
            // Only the height is left to be read inside the call, so the order of its arguments
            // does not matter.
            const double w = r.I32();
            canvas.RoundRect(box, w, r.I32());
            return true;
        }
        // [MS-EMF] 2.3.5.2 EMR_ARC, 2.3.5.4 EMR_CHORD, 2.3.5.15 EMR_PIE
        case EmfRecord::Arc:
        case EmfRecord::Chord:
        case EmfRecord::Pie: {
            const QRectF box = r.RectL();
            const QPointF start = r.PointL();
            const ArcKind kind = type == EmfRecord::Arc ? ArcKind::Arc : type == EmfRecord::Chord ? ArcKind::Chord : ArcKind::Pie;
            canvas.ArcShape(box, start, r.PointL(), kind);
            return true;
        }
        default: return false;
    }
}

// These records store their fields in the reverse order of the canvas's arguments: y before x, the
// height before the width, and the box last.
bool PlayWmfShapes(MetafileCanvas& canvas, WmfRecord type, MetafileRecord& r) {
    switch (type) {
        // [MS-WMF] 2.3.5.4 META_MOVETO
        case WmfRecord::MoveTo: canvas.MoveTo(r.PointYX()); return true;
        // [MS-WMF] 2.3.3.10 META_LINETO
        case WmfRecord::LineTo: canvas.LineTo(r.PointYX()); return true;
        // [MS-WMF] 2.3.3.19 META_SETPIXEL
        case WmfRecord::SetPixel: {
            const QColor colour = ColorRef(r.U32());
            canvas.Pixel(r.PointYX(), colour);
            return true;
        }
        // [MS-WMF] 2.3.3.15 META_POLYGON
        case WmfRecord::Polygon: canvas.Polygon(r.Points(r.U16(), true)); return true;
        // [MS-WMF] 2.3.3.14 META_POLYLINE
        case WmfRecord::Polyline: canvas.Polyline(r.Points(r.U16(), true)); return true;
        // [MS-WMF] 2.3.3.16 META_POLYPOLYGON
        case WmfRecord::PolyPolygon: canvas.PolyPolygon(WmfPolyPolygon(r)); return true;
        // [MS-WMF] 2.3.3.17 META_RECTANGLE
        case WmfRecord::Rectangle: canvas.Rect(r.RectS()); return true;
        // [MS-WMF] 2.3.3.3 META_ELLIPSE
        case WmfRecord::Ellipse: canvas.Ellipse(r.RectS()); return true;
        // [MS-WMF] 2.3.3.18 META_ROUNDRECT
        case WmfRecord::RoundRect: {
            const double h = r.I16(), w = r.I16();
            canvas.RoundRect(r.RectS(), w, h);
            return true;
        }
        // [MS-WMF] 2.3.3.1 META_ARC, 2.3.3.2 META_CHORD, 2.3.3.13 META_PIE
        case WmfRecord::Arc:
        case WmfRecord::Chord:
        case WmfRecord::Pie: {
            // The end is stored before the start. Declarators in one statement are evaluated from
            // left to right, so the two reads keep that order; swapped, the arc would cover the
            // other part of the ellipse.
            const QPointF end = r.PointYX(), start = r.PointYX();
            const ArcKind kind = type == WmfRecord::Arc ? ArcKind::Arc : type == WmfRecord::Chord ? ArcKind::Chord : ArcKind::Pie;
            canvas.ArcShape(r.RectS(), start, end, kind);
            return true;
        }
        default: return false;
    }
}

// No field of these records is read. Between begin and end the shape records add to the path
// instead of painting, and the fill and stroke records then draw it through DrawPath.
bool PlayEmfPaths(MetafileCanvas& canvas, EmfRecord type, MetafileRecord&) {
    switch (type) {
        // [MS-EMF] 2.3.10 EMR_BEGINPATH
        case EmfRecord::BeginPath: canvas.Path().Begin(); return true;
        // [MS-EMF] 2.3.10 EMR_ENDPATH
        case EmfRecord::EndPath: canvas.Path().End(); return true;
        // [MS-EMF] 2.3.10 EMR_ABORTPATH
        case EmfRecord::AbortPath: canvas.Path().Abort(); return true;
        // [MS-EMF] 2.3.10 EMR_CLOSEFIGURE
        case EmfRecord::CloseFigure: canvas.Path().CloseFigure(); return true;
        // [MS-EMF] 2.3.5.9 EMR_FILLPATH
        case EmfRecord::FillPath: canvas.DrawPath(false, true); return true;
        // [MS-EMF] 2.3.5.39 EMR_STROKEPATH
        case EmfRecord::StrokePath: canvas.DrawPath(true, false); return true;
        // [MS-EMF] 2.3.5.38 EMR_STROKEANDFILLPATH
        case EmfRecord::StrokeAndFillPath: canvas.DrawPath(true, true); return true;
        default: return false;
    }
}

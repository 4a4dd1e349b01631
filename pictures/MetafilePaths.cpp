// SPDX-License-Identifier: MIT
// Paths: what is drawn between a path's brackets gathers into it, to be filled, stroked or made
// the clip; the current position; and the records of paths.
#include "MetafileCanvas.h"
#include "MetafilePlay.h"

#include "PictureMemory.h"
#include "RasterRules.h"

#include <QPainterPath>

#include <algorithm>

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
            else FillSpans(p_, path, SurfaceBounds().toAlignedRect());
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

bool PlayEmfPaths(MetafileCanvas& canvas, EmfRecord type, MetafileRecord&) {
    switch (type) {
        case EmfRecord::BeginPath: canvas.BeginPath(); return true;
        case EmfRecord::EndPath: canvas.EndPath(); return true;
        case EmfRecord::AbortPath: canvas.AbortPath(); return true;
        case EmfRecord::CloseFigure: canvas.CloseFigure(); return true;
        case EmfRecord::FillPath: canvas.DrawPath(false, true); return true;
        case EmfRecord::StrokePath: canvas.DrawPath(true, false); return true;
        case EmfRecord::StrokeAndFillPath: canvas.DrawPath(true, true); return true;
        default: return false;
    }
}

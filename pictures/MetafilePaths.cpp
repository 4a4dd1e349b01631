// SPDX-License-Identifier: MIT
// Paths: what is drawn between a path's brackets gathers into it, to be filled, stroked or made
// the clip; and the records of paths.
#include "MetafilePath.h"

#include "MetafileCanvas.h"
#include "MetafilePlay.h"

#include <QPainterPath>

#include <algorithm>

// Gathers shapes, already in surface coordinates, into one path between a metafile's path
// brackets, and maps the path records onto that path and the canvas. Whatever adds elements goes
// through Grow first, which checks the limit, charges the meter and leases memory before the path
// gets longer. EndPath only clears the open flag, so the finished path waits until it is taken,
// aborted or begun anew.
void MetafilePath::Grow(std::size_t more) {
    const std::size_t elements = static_cast<std::size_t>(path_.elementCount()) + more;
    // `more` is tested by itself as well, since a huge value could wrap the sum round to a small
    // one.
    if (more > kMaxPathElements || elements > kMaxPathElements) throw EndOfPicture{};
    meter_.Charge(static_cast<double>(more) * work_cost::kPoint);
    // The toolkit's element list grows by doubling: half as much again may be held while it does.
    const std::size_t bytes = picture_memory::Bytes(elements, 2 * sizeof(QPainterPath::Element));
    if (bytes > lease_.Size()) {
        // At least doubling the lease keeps a path built point by point from leasing anew for each
        // element.
        const std::size_t want = std::max(bytes, 2 * lease_.Size());
        // The old lease is given back first, so that both are not held at once.
        lease_ = MemoryLease();
        lease_ = MemoryLease(want);
    }
}

void MetafilePath::Add(const QPainterPath& surface) {
    Grow(static_cast<std::size_t>(surface.elementCount()));
    path_.addPath(surface);
}

// Needs at least one point, as front() is read. Three points that start at the current position
// add two lines; elsewhere they add a move and two lines.
void MetafilePath::AddLine(const QPolygonF& surface) {
    Grow(static_cast<std::size_t>(surface.size()));
    if (path_.elementCount() == 0 || path_.currentPosition() != surface.front()) path_.moveTo(surface.front());
    for (qsizetype i = 1; i < surface.size(); ++i) path_.lineTo(surface[i]);
}

void MetafilePath::AddCurves(const QPainterPath& surface) {
    Grow(static_cast<std::size_t>(surface.elementCount()));
    if (path_.elementCount() > 0 && path_.currentPosition() == surface.elementAt(0)) {
        // Element 0 is the start point and each curve takes three more, so 7 elements are two
        // curves, at i = 1 and i = 4. The start is skipped because a second move would split the
        // figure.
        for (int i = 1; i + 2 < surface.elementCount(); i += 3)
            path_.cubicTo(surface.elementAt(i), surface.elementAt(i + 1), surface.elementAt(i + 2));
    } else {
        path_.addPath(surface);
    }
}

void MetafilePath::Begin() {
    path_ = QPainterPath();
    lease_ = MemoryLease();
    open_ = true;
}

void MetafilePath::Abort() {
    path_ = QPainterPath();
    lease_ = MemoryLease();
    open_ = false;
}

void MetafilePath::CloseFigure() {
    if (!open_) return;
    // Closing may add a line back to the figure's start, which is the one element paid for.
    Grow(1);
    path_.closeSubpath();
}

void MetafilePath::MoveTo(const QPointF& surface) {
    Grow(1);
    path_.moveTo(surface);
}

MetafilePath::Taken MetafilePath::Take() {
    // The lease leaves with the path it covers, so the caller should hold it as long as the path.
    Taken taken{path_, std::move(lease_)};
    path_ = QPainterPath();
    open_ = false;
    return taken;
}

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
        // Not a path record: nothing was done, and false tells the caller so.
        default: return false;
    }
}

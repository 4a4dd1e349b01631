// SPDX-License-Identifier: MIT
// The path being built: what is drawn between a path's brackets gathers into it, to be filled,
// stroked or made the clip.
#include "MetafilePath.h"

#include <QPainterPath>

#include <algorithm>

void MetafilePath::Grow(std::size_t more) {
    const std::size_t elements = static_cast<std::size_t>(path_.elementCount()) + more;
    if (more > kMaxPathElements || elements > kMaxPathElements) throw EndOfPicture{};
    meter_.Charge(static_cast<double>(more) * work_cost::kPoint);
    // The toolkit's element list grows by doubling: half as much again may be held while it does.
    const std::size_t bytes = picture_memory::Bytes(elements, 2 * sizeof(QPainterPath::Element));
    if (bytes > lease_.Size()) {
        const std::size_t want = std::max(bytes, 2 * lease_.Size());
        lease_ = MemoryLease();
        lease_ = MemoryLease(want);
    }
}

void MetafilePath::Add(const QPainterPath& surface) {
    Grow(static_cast<std::size_t>(surface.elementCount()));
    path_.addPath(surface);
}

void MetafilePath::AddLine(const QPolygonF& surface) {
    Grow(static_cast<std::size_t>(surface.size()));
    if (path_.elementCount() == 0 || path_.currentPosition() != surface.front()) path_.moveTo(surface.front());
    for (qsizetype i = 1; i < surface.size(); ++i) path_.lineTo(surface[i]);
}

void MetafilePath::AddCurves(const QPainterPath& surface) {
    Grow(static_cast<std::size_t>(surface.elementCount()));
    if (path_.elementCount() > 0 && path_.currentPosition() == surface.elementAt(0)) {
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
    Grow(1);
    path_.closeSubpath();
}

void MetafilePath::MoveTo(const QPointF& surface) {
    Grow(1);
    path_.moveTo(surface);
}

MetafilePath::Taken MetafilePath::Take() {
    Taken taken{path_, std::move(lease_)};
    path_ = QPainterPath();
    open_ = false;
    return taken;
}

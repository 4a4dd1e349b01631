// SPDX-License-Identifier: MIT
#pragma once
// The path a metafile builds between its brackets (BeginPath, EndPath), on the surface: what
// would be drawn there gathers into it instead, each element paid for and its memory leased
// before it is added. It draws nothing itself: the canvas takes it out to fill, stroke or clip
// with it.
#include "MetafileLimits.h"

#include <QPainterPath>
#include <QPolygonF>

class MetafilePath {
public:
    explicit MetafilePath(WorkMeter& meter) : meter_(meter) {}
    bool Open() const { return open_; }
    // A new, empty path, open to what is drawn.
    void Begin();
    void End() { open_ = false; }
    // The path is dropped, and what is drawn is drawn again.
    void Abort();
    void CloseFigure();
    void MoveTo(const QPointF& surface);
    // A shape, its own figures.
    void Add(const QPainterPath& surface);
    // A line from where the figure stands goes on with it; any other begins a new one.
    void AddLine(const QPolygonF& surface);
    // Curves from their start point, which go on with the figure where it stands there.
    void AddCurves(const QPainterPath& surface);
    // The path as it stands with the lease on its memory, taken out: the path is then empty and
    // closed.
    struct Taken {
        QPainterPath path;
        MemoryLease lease;
    };
    Taken Take();

private:
    // Pays for `more` elements about to be added and leases their memory; EndOfPicture past
    // kMaxPathElements.
    void Grow(std::size_t more);

    WorkMeter& meter_;
    QPainterPath path_;
    MemoryLease lease_;
    bool open_ = false;
};

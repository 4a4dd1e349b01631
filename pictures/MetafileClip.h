// SPDX-License-Identifier: MIT
#pragma once
// The clip: rectangles, regions and paths combined into a state's clip regions on the surface
// (which are saved and restored with the rest of the state), and the clip as it stands on the
// painter, made once for each change and paid for before the toolkit builds it.
#include "MetafileLimits.h"
#include "MetafileState.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QRegion>

#include <optional>
#include <vector>

class MetafileClip {
public:
    // The destination is the painter's own clip when the clip is made (else its whole surface):
    // nothing is drawn beyond it.
    MetafileClip(QPainter& painter, WorkMeter& meter)
        : p_(painter), base_(painter.hasClipping() ? painter.clipBoundingRect() : QRectF(0, 0, painter.device()->width(), painter.device()->height())),
          meter_(meter) {}
    const QRectF& Destination() const { return base_; }

    // `regions` onto the painter before anything is drawn; false when nothing can show.
    bool Use(const ClipRegions& regions);
    // Whether something within `device` (on the surface, control points and pen included) can
    // show: a shape wholly outside the clip costs what a record costs and is not flattened.
    bool MayShow(const QRectF& device);
    // A clipped text's box within the clip: its intersection with the region made here, once for
    // each distinct box and clip (the toolkit would make the whole region again for each text).
    void ClipTextBox(const QRectF& box);

    // The records, each on a state's clip. `shape` is on the surface (a rectangle or a path),
    // whose pixels combine with the clip.
    void Combine(ClipRegions& regions, const QPainterPath& shape, ClipMode mode);
    void Offset(ClipRegions& regions, const QPointF& bySurface);
    // Rectangles in device units, mapped onto the surface by `deviceToSurface`; none with
    // ClipMode::Copy is no clip at all.
    void SelectRegion(ClipRegions& regions, const std::vector<QRectF>& deviceRects, const QTransform& deviceToSurface, ClipMode mode);
    void SetMetaRegion(ClipRegions& regions);

private:
    void Spend(double work) { meter_.Charge(work); }
    QRegion Whole() const;
    void CombineRegion(ClipRegions& regions, const QRegion& region, ClipMode mode);
    // `a` combined with `b` within the limits of a clip, paid for before it is made.
    QRegion Combined(const QRegion& a, const QRegion& b, ClipMode mode);
    // A shape on the surface as whole pixels, for clipping.
    QRegion Pixels(const QPainterPath& shape);
    // `region` as the painter's clip, paid for first: the toolkit builds a span for each row of
    // each of its rectangles and a line for each row of the surface. What does not fit the
    // budget stands as its bounding rectangle, as a clip too complex to keep does.
    void SetPainterClip(const QRegion& region);

    QPainter& p_;
    QRectF base_;
    WorkMeter& meter_;
    // The clip last set on the painter, and what it was made of.
    std::optional<QRegion> appliedClip_, appliedMeta_;
    bool clipApplied_ = false, clipEmpty_ = false;
    QRect clipBounds_;
    QRegion painterRegion_;   // the region on the painter (a complex clip: more than one rectangle)
    MemoryLease clipLease_;   // what the toolkit holds for it
    QRect textBox_;           // the last clipped text's box, and its part of painterRegion_
    QRegion textClip_;
    bool textClipMade_ = false;
};

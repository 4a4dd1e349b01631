// SPDX-License-Identifier: MIT
#pragma once
// The selected pen and brush as the toolkit draws with them, and what their strokes, dashes and
// patterns cost. A pen one pixel wide on the surface is not the toolkit's: the raster rules draw
// it (RasterRules.h).
#include "MetafileLimits.h"
#include "MetafileState.h"

#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

// A pen as it lands on the surface, where its width scales by `scale` (as x does: [MS-WMF] gives
// the width in logical units along x).
class PenOnSurface {
public:
    PenOnSurface(const PenSpec& pen, double scale, double miterLimit) : pen_(pen), scale_(scale), miterLimit_(miterLimit) {}
    // The width in whole pixels, as the system rounds it.
    double Width() const;
    // How far the stroke reaches beyond the line: a wide pen costs its area, and a miter join
    // may reach out to the miter limit.
    double Reach() const;
    // Whether it draws one pixel wide (a cosmetic pen, or one whose width rounds to a pixel at
    // most): such lines are drawn pixel by pixel, their style counted in pixels.
    bool OnePixel() const;
    // The toolkit's pen for it (none for PS_NULL).
    QPen ToolkitPen() const;
    // Pays for the outline the toolkit strokes a wide pen of `elements` into, and leases its
    // memory, before it is made.
    MemoryLease LeaseStroke(WorkMeter& meter, std::size_t elements) const;
    // Pays for each of the dashes the toolkit cuts stroking `device` with a dashed pen into.
    void SpendDashes(WorkMeter& meter, const QPainterPath& device) const;

private:
    // A geometric pen's own dash and gap lengths, in its widths as the toolkit takes them.
    QList<qreal> UserDashes() const;

    const PenSpec& pen_;
    double scale_, miterLimit_;
};

// The toolkit's brush for the state's brush: solid, a hatch of the system's, or a pattern (a
// monochrome one in the state's text and background colours, its tile made again, and paid for,
// when they change); none for BS_NULL.
QBrush ToolkitBrush(const DcState& dc, WorkMeter& meter);
// What a hatch or pattern brush costs beyond a solid fill within `deviceBounds` on `surface`.
void SpendPattern(WorkMeter& meter, const BrushSpec& brush, const QRectF& deviceBounds, const QRectF& surface);

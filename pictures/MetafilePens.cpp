// SPDX-License-Identifier: MIT
// The selected pen and brush as the toolkit draws with them, and what their dashes and patterns
// cost.
#include "MetafileCanvas.h"

#include "PictureMemory.h"
#include "RasterRules.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxPenWidth = 4096;
}  // namespace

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

// SPDX-License-Identifier: MIT
// The selected pen and brush as the toolkit draws with them, and what their dashes and patterns
// cost.
#include "MetafilePens.h"

#include "PictureMemory.h"
#include "RasterRules.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxPenWidth = 4096;
}  // namespace

double PenOnSurface::Width() const { return std::min(std::max(std::round(pen_.width * scale_), 1.0), kMaxPenWidth); }

double PenOnSurface::Reach() const {
    if (pen_.style == kPsNull) return 0;
    const double width = Width();
    const double miter = pen_.join == PenJoin::Miter ? std::max(std::min(miterLimit_, 16.0), 1.0) : 1.5;
    return width / 2 * miter;
}

bool PenOnSurface::OnePixel() const {
    if (pen_.style == kPsNull) return false;
    if (pen_.style == kPsAlternate) return true;
    if (pen_.geometric) return false;
    return pen_.width <= 0 || std::lround(pen_.width * scale_) <= 1;
}

QPen PenOnSurface::ToolkitPen() const {
    if (pen_.style == kPsNull) return QPen(Qt::NoPen);
    QPen pen(pen_.color);
    pen.setWidthF(Width());
    // A wide pen of CreatePen draws solid whatever its style; a geometric one keeps its dashes.
    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    const bool styled = pen_.geometric && pen_.style >= kPsDash && pen_.style <= kPsDashDotDot;
    pen.setStyle(styled ? styles[pen_.style] : Qt::SolidLine);
    if (const QList<qreal> dashes = UserDashes(); !dashes.isEmpty()) pen.setDashPattern(dashes);
    pen.setCapStyle(pen_.cap == PenCap::Flat ? Qt::FlatCap : pen_.cap == PenCap::Square ? Qt::SquareCap : Qt::RoundCap);
    pen.setJoinStyle(pen_.join == PenJoin::Miter ? Qt::MiterJoin : pen_.join == PenJoin::Bevel ? Qt::BevelJoin : Qt::RoundJoin);
    // The system's limit is the miter's length over the width; the toolkit's counts from the
    // join's centre.
    pen.setMiterLimit(std::max(miterLimit_, 1.0) / 2);
    return pen;
}

// The toolkit strokes a wide pen into an outline of its own, two sides a segment and a curve
// for each round join and cap, flattened at the pen's radius (the wider, the more points).
MemoryLease PenOnSurface::LeaseStroke(WorkMeter& meter, std::size_t elements) const {
    if (pen_.style == kPsNull || OnePixel()) return {};
    const double width = Width();
    const bool round = pen_.join == PenJoin::Round || pen_.cap == PenCap::Round;
    const double perElement = 4 + (round ? 4 * std::min(512.0, 1 + 4 * std::ceil(std::sqrt(2 * width + 1))) : 0);
    meter.Charge(static_cast<double>(elements + 1) * perElement * work_cost::kPoint);
    return MemoryLease(picture_memory::Bytes(elements + 1, static_cast<std::size_t>(perElement) * 2 * sizeof(QPainterPath::Element)));
}

// Each at least a pixel long; none for any pen but a geometric one of its own style.
QList<qreal> PenOnSurface::UserDashes() const {
    QList<qreal> dashes;
    if (!pen_.geometric || pen_.style != kPsUserStyle || pen_.dashes.empty()) return dashes;
    const double width = Width();
    for (double d : pen_.dashes) dashes.append(std::clamp(d * scale_, 1.0, kMaxPenWidth) / width);
    if (dashes.size() % 2 != 0) dashes.append(dashes);
    return dashes;
}

void PenOnSurface::SpendDashes(WorkMeter& meter, const QPainterPath& device) const {
    // The toolkit cuts a dashed line into its dashes along all of its length, off the surface
    // too, and strokes each: so many dashes as the length holds periods of the pattern (in pen
    // widths: dash 4 and 2, dot 1 and 2, dash-dot 9, dash-dot-dot 12).
    static constexpr double kPeriods[] = {0, 6, 3, 9, 12};
    // Only a geometric pen is dashed by the toolkit; a one-pixel one is drawn pixel by pixel.
    if (!pen_.geometric || OnePixel()) return;
    double period = 0;
    if (pen_.style >= kPsDash && pen_.style <= kPsDashDotDot) period = kPeriods[pen_.style];
    for (qreal d : UserDashes()) period += d;
    if (period <= 0) return;
    const int n = device.elementCount();
    meter.Charge(n * work_cost::kPoint);  // the walk below
    double length = 0;  // along the control points: at least as long as the curves they shape
    for (int i = 1; i < n; ++i) {
        const QPainterPath::Element a = device.elementAt(i - 1), b = device.elementAt(i);
        if (!b.isMoveTo()) length += std::hypot(b.x - a.x, b.y - a.y);
    }
    const double width = Width();
    const double dashes = length / (period * width) + 1;
    if (!(dashes <= kMaxDashes)) throw EndOfPicture{};
    meter.Charge(dashes * work_cost::kDash);
}

QBrush ToolkitBrush(const DcState& dc, WorkMeter& meter) {
    const BrushSpec& brush = dc.brush;
    if (brush.style == 1) return QBrush(Qt::NoBrush);
    if (brush.style == 2) return QBrush(HatchTile(brush.hatch, brush.color.rgb(), dc.opaque ? std::optional<QRgb>(dc.bkColor.rgb()) : std::nullopt));
    if (brush.style == 3 && brush.pattern != nullptr) {
        const PatternSpec& pattern = *brush.pattern;
        if (!pattern.mono) return QBrush(pattern.image.Image());
        const QRgb fore = dc.textColor.rgb(), back = dc.bkColor.rgb();
        if (pattern.tile.IsNull() || pattern.fore != fore || pattern.back != back) {
            const QImage& indices = pattern.image.Image();
            meter.Charge(static_cast<double>(indices.width()) * indices.height() * work_cost::kCopiedPixel);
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
        return QBrush(pattern.tile.Image());
    }
    return QBrush(brush.color);
}

void SpendPattern(WorkMeter& meter, const BrushSpec& brush, const QRectF& deviceBounds, const QRectF& surface) {
    if (brush.style != 2 && brush.style != 3) return;
    const QRectF drawn = deviceBounds.intersected(surface);
    meter.Charge(std::max(drawn.width(), 1.0) * std::max(drawn.height(), 1.0) * (work_cost::kPatternPixel - work_cost::kPixel));
}

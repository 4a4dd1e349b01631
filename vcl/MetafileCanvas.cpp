// SPDX-License-Identifier: MIT
#include "MetafileCanvas.h"

#include "Icons.h"
#include "Jpeg.h"

#include "BitmapReader.h"
#include "Controls.h"
#include "PictureMemory.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {
constexpr double kMaxCoordinate = 1e7;  // beyond this a shape is off any surface
constexpr double kMaxPenWidth = 4096;
}  // namespace

// --- records ---------------------------------------------------------------------------------

std::uint32_t MetafileRecord::U32() {
    Need(4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | Byte(pos_ + static_cast<std::size_t>(i));
    pos_ += 4;
    return v;
}

std::uint16_t MetafileRecord::U16() {
    Need(2);
    const auto v = static_cast<std::uint16_t>(Byte(pos_) | (Byte(pos_ + 1) << 8));
    pos_ += 2;
    return v;
}

float MetafileRecord::F32() {
    const std::uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, 4);
    return std::isfinite(f) ? f : 0.0f;
}

std::string MetafileRecord::Bytes(std::size_t at, std::size_t n) const {
    if (at > size_ || n > size_ - at) throw EndOfPicture{};
    return data_.substr(start_ + at, n);
}

// Each compound read takes its parts one statement at a time: the order of arguments in one
// call is unspecified.
QRectF MetafileRecord::RectL() {
    const double l = I32(), t = I32(), r = I32(), b = I32();
    return QRectF(QPointF(l, t), QPointF(r, b));
}

QRectF MetafileRecord::RectS() {
    const double b = I16(), r = I16(), t = I16(), l = I16();
    return QRectF(QPointF(l, t), QPointF(r, b));
}

QPointF MetafileRecord::PointL() {
    const double x = I32();
    return QPointF(x, I32());
}

QPointF MetafileRecord::PointS() {
    const double x = I16();
    return QPointF(x, I16());
}

QPointF MetafileRecord::PointYX() {
    const double y = I16();
    return QPointF(I16(), y);
}

QSizeF MetafileRecord::SizeL() {
    const double w = I32();
    return QSizeF(w, I32());
}

QTransform MetafileRecord::Xform() {
    const double m11 = F32(), m12 = F32(), m21 = F32(), m22 = F32(), dx = F32(), dy = F32();
    return QTransform(m11, m12, m21, m22, dx, dy);
}

QPolygonF MetafileRecord::Points(std::uint32_t count, bool small) {
    Need(static_cast<std::size_t>(count) * (small ? 4 : 8));
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(count));
    for (std::uint32_t i = 0; i < count; ++i) poly << (small ? PointS() : PointL());
    return poly;
}

QColor ColorRef(std::uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// --- objects ---------------------------------------------------------------------------------

void ObjectTable::PutInLowestFree(const GdiObject& object) {
    std::uint32_t index;
    if (!freed_.empty()) {
        index = *freed_.begin();
        freed_.erase(freed_.begin());
    } else if (end_ < kMaxWindowsObjects) {
        index = end_++;
    } else {
        return;  // the table is full: the object is not made
    }
    objects_[index] = object;
}

const GdiObject* ObjectTable::Find(std::uint32_t index) const {
    const auto it = objects_.find(index);
    return it == objects_.end() ? nullptr : &it->second;
}

void ObjectTable::Delete(std::uint32_t index) {
    if (objects_.erase(index) != 0 && index < end_) freed_.insert(index);
}

void MetafileCanvas::Select(const GdiObject& o) {
    if (auto* pen = std::get_if<PenSpec>(&o)) dc_.pen = *pen;
    if (auto* brush = std::get_if<BrushSpec>(&o)) dc_.brush = *brush;
    if (auto* font = std::get_if<FontSpec>(&o)) dc_.font = *font;
}

void MetafileCanvas::Save() {
    if (saved_.size() < kMaxSavedStates) saved_.push_back(dc_);
}

void MetafileCanvas::Restore(std::int64_t n) {
    const std::int64_t index = n < 0 ? static_cast<std::int64_t>(saved_.size()) + n : n - 1;
    if (index < 0 || index >= static_cast<std::int64_t>(saved_.size())) return;
    dc_ = saved_[static_cast<std::size_t>(index)];
    saved_.resize(static_cast<std::size_t>(index));
}

void MetafileCanvas::SpendPoints(std::size_t points) {
    if (points > kMaxPointsPerCall || points > kMaxPointsPerPicture - points_) throw EndOfPicture{};
    points_ += points;
}

void MetafileCanvas::SpendText(std::size_t characters) {
    if (characters > kMaxTextPerCall || characters > kMaxTextPerPicture - text_) throw EndOfPicture{};
    text_ += characters;
}

void MetafileCanvas::SpendDrawing(const QRectF& deviceBounds, std::size_t edges) {
    const QRectF surface = p_.hasClipping() ? p_.clipBoundingRect() : QRectF(0, 0, p_.device()->width(), p_.device()->height());
    const QRectF drawn = deviceBounds.intersected(surface);
    const double rows = std::max(drawn.height(), 1.0);
    const double work = std::max(drawn.width(), 1.0) * rows + 128.0 * static_cast<double>(edges) * rows;
    const double budget = std::max(kMaxDrawingWork, kMaxDrawingWorkPerPixel * surface.width() * surface.height());
    if (work > budget - work_) throw EndOfPicture{};
    work_ += work;
}

// --- coordinates -----------------------------------------------------------------------------

QTransform MetafileCanvas::PageToDevice() const {
    double sx = 1, sy = 1;
    switch (dc_.mapMode) {
        case 7:  // isotropic
        case 8:  // anisotropic
            sx = dc_.windowExt.width() != 0 ? dc_.viewportExt.width() / dc_.windowExt.width() : 1;
            sy = dc_.windowExt.height() != 0 ? dc_.viewportExt.height() / dc_.windowExt.height() : 1;
            if (dc_.mapMode == 7) {
                const double s = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(s, sx);
                sy = std::copysign(s, sy);
            }
            break;
        case 2: sx = 0.1; break;            // 0.1 mm
        case 3: sx = 0.01; break;           // 0.01 mm
        case 4: sx = 0.254; break;          // 0.01 inch
        case 5: sx = 0.0254; break;         // 0.001 inch
        case 6: sx = 25.4 / 1440; break;    // twips
        default: break;                     // text: one unit a pixel
    }
    if (dc_.mapMode >= 2 && dc_.mapMode <= 6) {
        // Millimetres a unit, through the device's pixels a millimetre; y grows upwards.
        sy = -sx * pixelsPerMm_.height();
        sx *= pixelsPerMm_.width();
    }
    if (!enhanced_ && dc_.mapMode != 7 && dc_.mapMode != 8) {
        sx /= unitsPerPixel_;
        sy /= unitsPerPixel_;
    }
    return QTransform(sx, 0, 0, sy, dc_.viewportOrg.x() - dc_.windowOrg.x() * sx, dc_.viewportOrg.y() - dc_.windowOrg.y() * sy);
}

double MetafileCanvas::Scale() const { return std::sqrt(std::abs(Full().determinant())); }

bool MetafileCanvas::Sane(const QPolygonF& poly) {
    for (const QPointF& pt : poly)
        if (!(std::abs(pt.x()) < kMaxCoordinate && std::abs(pt.y()) < kMaxCoordinate)) return false;
    return true;
}

// --- drawing ---------------------------------------------------------------------------------

void MetafileCanvas::ApplyPen() {
    if (dc_.pen.style == 5) {
        p_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(dc_.pen.color);
    pen.setWidthF(std::min(std::max(dc_.pen.width * Scale(), 1.0), kMaxPenWidth));
    pen.setCosmetic(true);
    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    pen.setStyle(dc_.pen.style >= 0 && dc_.pen.style < 5 ? styles[dc_.pen.style] : Qt::SolidLine);
    pen.setJoinStyle(Qt::MiterJoin);
    p_.setPen(pen);
}

void MetafileCanvas::ApplyBrush() {
    if (dc_.brush.style == 1) {
        p_.setBrush(Qt::NoBrush);
        return;
    }
    if (dc_.brush.style == 2) {
        const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        p_.setBrush(QBrush(dc_.brush.color, dc_.brush.hatch >= 0 && dc_.brush.hatch < 6 ? hatches[dc_.brush.hatch] : Qt::HorPattern));
        p_.setBackgroundMode(dc_.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        p_.setBackground(dc_.bkColor);
        return;
    }
    if (dc_.brush.style == 3 && !dc_.brush.pattern.isNull()) {
        QImage tile = dc_.brush.pattern;
        if (dc_.brush.mono) {
            tile.setColorTable({dc_.textColor.rgb(), dc_.bkColor.rgb()});
            tile = tile.convertToFormat(QImage::Format_RGB32);
        }
        p_.setBrush(QBrush(tile));
        return;
    }
    p_.setBrush(dc_.brush.color);
}

void MetafileCanvas::Shape(const QPainterPath& logical, bool fill) {
    const QPainterPath path = Full().map(logical);
    const QPolygonF outline = path.toFillPolygon();
    if (!Sane(outline)) return;
    if (pathOpen_) {
        path_.addPath(path);
        return;
    }
    if (!UseClip()) return;
    SpendDrawing(outline.boundingRect().adjusted(-1, -1, 1, 1), static_cast<std::size_t>(path.elementCount()));
    ApplyPen();
    if (fill) ApplyBrush();
    else p_.setBrush(Qt::NoBrush);
    p_.drawPath(path);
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
        if (path_.elementCount() == 0 || path_.currentPosition() != mapped.front()) path_.moveTo(mapped.front());
        for (qsizetype i = 1; i < mapped.size(); ++i) path_.lineTo(mapped[i]);
        return;
    }
    if (!UseClip()) return;
    SpendDrawing(mapped.boundingRect().adjusted(-1, -1, 1, 1), static_cast<std::size_t>(mapped.size()));
    ApplyPen();
    p_.drawPolyline(mapped);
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
        if (!Sane(mapped.toFillPolygon())) return;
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
    pathOpen_ = true;
}

void MetafileCanvas::AbortPath() {
    path_ = QPainterPath();
    pathOpen_ = false;
}

void MetafileCanvas::CloseFigure() {
    if (pathOpen_) path_.closeSubpath();
}

void MetafileCanvas::MoveTo(const QPointF& to) {
    dc_.position = to;
    if (!pathOpen_) return;
    const QPointF mapped = Full().map(to);
    if (Sane(QPolygonF({mapped}))) path_.moveTo(mapped);
}

void MetafileCanvas::DrawPath(bool stroke, bool fill) {
    QPainterPath path = path_;
    path_ = QPainterPath();
    pathOpen_ = false;
    if (path.isEmpty() || !UseClip()) return;
    path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    SpendDrawing(path.boundingRect().adjusted(-1, -1, 1, 1), static_cast<std::size_t>(path.elementCount()));
    if (stroke) ApplyPen();
    else p_.setPen(Qt::NoPen);
    if (fill) ApplyBrush();
    else p_.setBrush(Qt::NoBrush);
    p_.drawPath(path);
}

// --- clipping --------------------------------------------------------------------------------

QRegion MetafileCanvas::Whole() const { return QRegion(base_.toAlignedRect()); }

namespace {
// Cuts a closed polygon to the half-plane where `inside` holds (one step of Sutherland and
// Hodgman). The parts outside are replaced by runs along the edge, so every point inside keeps
// its winding number: the fill rule gives the same answer there as before.
template <typename Inside, typename Cross>
QPolygonF CutToHalfPlane(const QPolygonF& poly, Inside inside, Cross cross) {
    QPolygonF out;
    if (poly.isEmpty()) return out;
    out.reserve(poly.size() + 4);
    QPointF prev = poly.back();
    for (const QPointF& pt : poly) {
        if (inside(pt)) {
            if (!inside(prev)) out << cross(prev, pt);
            out << pt;
        } else if (inside(prev)) {
            out << cross(prev, pt);
        }
        prev = pt;
    }
    return out;
}

QPolygonF CutToRect(QPolygonF poly, const QRectF& r) {
    const auto atX = [](double x) {
        return [x](const QPointF& a, const QPointF& b) { return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())); };
    };
    const auto atY = [](double y) {
        return [y](const QPointF& a, const QPointF& b) { return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y); };
    };
    poly = CutToHalfPlane(poly, [&](const QPointF& p) { return p.x() >= r.left(); }, atX(r.left()));
    poly = CutToHalfPlane(poly, [&](const QPointF& p) { return p.x() <= r.right(); }, atX(r.right()));
    poly = CutToHalfPlane(poly, [&](const QPointF& p) { return p.y() >= r.top(); }, atY(r.top()));
    return CutToHalfPlane(poly, [&](const QPointF& p) { return p.y() <= r.bottom(); }, atY(r.bottom()));
}
}  // namespace

QRegion MetafileCanvas::Pixels(const QPainterPath& shape) const {
    // A clip can later be offset, so it is kept a good way beyond the picture; but Qt makes
    // nothing of a polygon more than 100000 pixels high (and loses memory doing so), and
    // nothing beyond that margin could be offset into view by a sane file anyway.
    const double margin = 8192;
    QRectF window = base_.adjusted(-margin, -margin, margin, margin);
    window.setHeight(std::min(window.height(), 90'000.0));
    QPolygonF poly = shape.toFillPolygon();
    if (!window.contains(poly.boundingRect())) poly = CutToRect(poly, window);
    return QRegion(poly.toPolygon(), shape.fillRule());
}

namespace {
QRegion Bounded(const QRegion& region) { return region.rectCount() > kMaxClipRects ? QRegion(region.boundingRect()) : region; }
}  // namespace

bool MetafileCanvas::UseClip() {
    if (!dc_.clip && !dc_.metaClip) {
        p_.setClipRect(base_);
        return true;
    }
    QRegion effective = Whole();
    if (dc_.metaClip) effective &= *dc_.metaClip;
    if (dc_.clip) effective &= *dc_.clip;
    if (effective.isEmpty()) return false;
    p_.setClipRegion(effective);
    return true;
}

void MetafileCanvas::Combine(const QRegion& region, ClipMode mode) {
    const QRegion current = dc_.clip.value_or(Whole());
    const QRegion part = Bounded(region);
    switch (mode) {
        case ClipMode::And: dc_.clip = Bounded(current & part); break;
        case ClipMode::Or: dc_.clip = Bounded(current | part); break;
        case ClipMode::Xor: dc_.clip = Bounded(current ^ part); break;
        case ClipMode::Diff: dc_.clip = Bounded(current - part); break;
        case ClipMode::Copy: dc_.clip = part; break;
    }
}

void MetafileCanvas::IntersectClipRect(const QRectF& r) {
    QPainterPath rect;
    rect.addRect(r.normalized());
    const QPainterPath mapped = Full().map(rect);
    if (Sane(mapped.toFillPolygon())) Combine(Pixels(mapped), ClipMode::And);
}

void MetafileCanvas::ExcludeClipRect(const QRectF& r) {
    QPainterPath rect;
    rect.addRect(r.normalized());
    const QPainterPath mapped = Full().map(rect);
    if (Sane(mapped.toFillPolygon())) Combine(Pixels(mapped), ClipMode::Diff);
}

void MetafileCanvas::OffsetClip(const QPointF& by) {
    if (!dc_.clip) return;
    const QTransform t = Full();
    const QPointF d = t.map(by) - t.map(QPointF(0, 0));
    if (Sane(QPolygonF({d}))) dc_.clip->translate(d.toPoint());
}

void MetafileCanvas::SelectClipRegion(const std::vector<QRectF>& deviceRects, ClipMode mode) {
    if (deviceRects.empty() && mode == ClipMode::Copy) {
        dc_.clip.reset();  // the default: no clipping
        return;
    }
    SpendPoints(deviceRects.size() * 4);
    QRegion region;
    for (const QRectF& r : deviceRects) {
        const QRectF mapped = deviceToDest_.mapRect(r.normalized());
        if (Sane(QPolygonF(mapped))) region += mapped.toAlignedRect();
    }
    Combine(region, mode);
}

void MetafileCanvas::SelectClipPath(ClipMode mode) {
    QPainterPath path = path_;
    path_ = QPainterPath();
    pathOpen_ = false;
    path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    if (Sane(path.toFillPolygon())) Combine(Pixels(path), mode);
}

void MetafileCanvas::SetMetaRegion() {
    if (!dc_.clip) return;
    dc_.metaClip = Bounded(dc_.metaClip ? *dc_.metaClip & *dc_.clip : *dc_.clip);
    dc_.clip.reset();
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

void MetafileCanvas::Text(const QPointF& at, const QString& text, const std::vector<double>& advances, const TextBox& box) {
    SpendText(static_cast<std::size_t>(text.size()));
    if (!pathOpen_ && !UseClip()) return;
    const QTransform t = Full();
    const QRectF boxOnSurface = t.mapRect(box.rect.normalized());
    const bool boxSane = Sane(QPolygonF(boxOnSurface));
    if (box.opaque && boxSane && !boxOnSurface.isEmpty() && !pathOpen_) {
        SpendDrawing(boxOnSurface, 4);
        p_.fillRect(boxOnSurface, dc_.bkColor);
    }
    if (text.isEmpty()) return;
    const QPointF origin = t.map((dc_.textAlign & 1) != 0 ? dc_.position : at);  // TA_UPDATECP
    if (!Sane(QPolygonF({origin}))) return;
    QFont font(dc_.font.face.isEmpty() ? QStringLiteral("Liberation Sans") : dc_.font.face);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setBold(dc_.font.weight >= 600);
    font.setItalic(dc_.font.italic);
    font.setUnderline(dc_.font.underline);
    font.setStrikeOut(dc_.font.strikeOut);
    // The system plays a metafile through one transform from its logical units to the surface,
    // text included: a picture stretched wider than it was recorded has wider letters. The
    // letters are made at their height on the surface and stretched along the baseline by how
    // much more (or less) the transform widens than it heightens, turned text as well.
    const double across = std::hypot(t.m21(), t.m22()), along = std::hypot(t.m11(), t.m12());
    const double stretch = across > 0 ? std::clamp(along / across, 1.0 / 64, 64.0) : 1.0;
    // A height of 0 asks for the face's default size; any other keeps its size, however small.
    double height = dc_.font.height == 0 ? 13 : std::clamp(std::abs(dc_.font.height) * across, 0.25, 2000.0);
    if (dc_.font.height > 0) {
        // A cell height: the characters are that much smaller as the face's leading takes.
        font.setPixelSize(100);
        const QFontMetricsF probe(font);
        if (probe.height() > 0) height = height * 100 / probe.height();
    }
    // Fonts come in whole pixels; the painter makes up the fraction, so that text keeps the
    // width the file laid it out for. Below, lengths are in the font's pixels.
    const int pixels = std::max(static_cast<int>(std::lround(height)), 1);
    const double fraction = height / pixels;
    font.setPixelSize(pixels);
    p_.setFont(font);
    const QFontMetricsF m(font);
    // Recorded advances, in logical units along the baseline.
    const double unit = across / fraction;
    const bool placed = advances.size() == static_cast<std::size_t>(text.size());
    double width = 0;
    if (placed) {
        for (double a : advances) width += a * unit;
    } else {
        width = m.horizontalAdvance(text);
    }
    double x = 0, y = 0;
    const std::uint32_t h = dc_.textAlign & 6, v = dc_.textAlign & 24;
    if (h == 6) x -= width / 2;         // TA_CENTER
    else if (h == 2) x -= width;        // TA_RIGHT
    if (v == 24) y += 0;                // TA_BASELINE
    else if (v == 8) y -= m.descent();  // TA_BOTTOM
    else y += m.ascent();               // TA_TOP
    const double reach = (std::abs(width) + m.height()) * std::max(stretch, 1.0) * fraction;
    SpendDrawing(QRectF(origin.x() - reach, origin.y() - reach, 2 * reach, 2 * reach), static_cast<std::size_t>(text.size()));
    // From the text's own lengths to the surface: on the surface's axes the stretch, the text
    // turning in logical space first.
    const QTransform onSurface = QTransform().rotate(-dc_.font.escapement / 10.0) * QTransform::fromScale(stretch * fraction, fraction) *
                                 QTransform::fromTranslate(origin.x(), origin.y());
    // The outlines of the characters, in the text's own lengths.
    const auto outlines = [&] {
        QPainterPath glyphs;
        double pen = x;
        if (placed) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                glyphs.addText(QPointF(pen, y), font, QString(text[i]));
                pen += advances[static_cast<std::size_t>(i)] * unit;
            }
        } else {
            glyphs.addText(QPointF(pen, y), font, text);
        }
        SpendPoints(static_cast<std::size_t>(glyphs.elementCount()));
        return glyphs;
    };
    // Letters stretched far, or large on the surface, are filled as outlines: the toolkit would
    // cache each as a picture of its stretched size.
    const bool large = stretch > 2 || stretch < 0.5 || height * fraction * std::max(stretch, 1.0) > 256;
    if (pathOpen_) {
        // Text between a path's brackets adds the outlines of its characters to the path.
        path_.addPath(onSurface.map(outlines()));
    } else {
        p_.save();
        if (box.clipped && boxSane) p_.setClipRect(boxOnSurface, Qt::IntersectClip);
        p_.setTransform(onSurface, true);
        if (dc_.opaque) p_.fillRect(QRectF(x, y - m.ascent(), width, m.height()), dc_.bkColor);
        p_.setPen(dc_.textColor);
        if (large) {
            p_.fillPath(outlines(), dc_.textColor);
        } else if (placed) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                p_.drawText(QPointF(x, y), QString(text[i]));
                x += advances[static_cast<std::size_t>(i)] * unit;
            }
        } else {
            p_.drawText(QPointF(x, y), text);
        }
        p_.restore();
    }
    // With TA_UPDATECP the text began at the current position, which moves on past it (back
    // before it when right-aligned): the next piece of text follows on.
    if ((dc_.textAlign & 1) != 0 && h != 6 && t.isInvertible()) {
        const QPointF end = onSurface.map(QPointF(h == 2 ? -width : width, 0));
        const QPointF moved = t.inverted().map(end);
        if (Sane(QPolygonF({moved}))) dc_.position = moved;
    }
}

namespace {
// A DIB's pixels. Its bits may be a whole JPEG or PNG stream (compression BI_JPEG, BI_PNG), as
// office programs store the pictures in their charts.
QImage DibPixels(const std::string& dib, TJPEGImage& jpeg, MemoryLease& lease) {
    constexpr std::uint32_t kJpeg = 4, kPng = 5;
    if (dib.size() >= 40) {
        const auto u32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            std::memcpy(&v, dib.data() + at, 4);
            return v;
        };
        const std::uint32_t headerSize = u32(0), compression = u32(16), coloursUsed = u32(32);
        const std::size_t start = std::min<std::size_t>(dib.size(), std::size_t{headerSize} + 4 * std::size_t{std::min(coloursUsed, 256u)});
        if (headerSize >= 40 && compression == kPng)
            return DecodePng(reinterpret_cast<const unsigned char*>(dib.data()) + start, dib.size() - start, lease);
        if (headerSize >= 40 && compression == kJpeg) {
            jpeg.LoadFromBytes(dib.substr(start));
            return jpeg.Bitmap();
        }
    }
    return ReadDib(dib, 0, dib.size(), 0, nullptr, &lease);
}
}  // namespace

namespace {
// The raster operations that combine a bitmap with the destination, by the index byte of their
// ternary code (bits 16 to 23). Transparent bitmaps are drawn as a pair of them: the mask
// painted in (SRCPAINT) or ANDed, then the picture ANDed (SRCAND) or XORed (SRCINVERT).
std::optional<QPainter::CompositionMode> SourceMode(std::uint32_t rop) {
    switch ((rop >> 16) & 0xFF) {
        case 0xCC: return QPainter::CompositionMode_SourceOver;                    // SRCCOPY
        case 0xEE: return QPainter::RasterOp_SourceOrDestination;                  // SRCPAINT
        case 0x88: return QPainter::RasterOp_SourceAndDestination;                 // SRCAND
        case 0x66: return QPainter::RasterOp_SourceXorDestination;                 // SRCINVERT
        case 0x44: return QPainter::RasterOp_SourceAndNotDestination;              // SRCERASE
        case 0x33: return QPainter::RasterOp_NotSource;                            // NOTSRCCOPY
        case 0x11: return QPainter::RasterOp_NotSourceAndNotDestination;           // NOTSRCERASE
        case 0xBB: return QPainter::RasterOp_NotSourceOrDestination;               // MERGEPAINT
        case 0x99: return QPainter::RasterOp_NotSourceXorDestination;              // DSTxnorSRC
        case 0x22: return QPainter::RasterOp_NotSourceAndDestination;              // D & ~S
        case 0xDD: return QPainter::RasterOp_SourceOrNotDestination;               // S | ~D
        case 0x77: return QPainter::RasterOp_NotSourceOrNotDestination;            // ~(S & D)
        default: return std::nullopt;
    }
}

constexpr int kMaxPatternSide = 256;  // patterns are a few pixels; a larger one is not a pattern

// The indices of a monochrome DIB, 0 and 1, as an Indexed8 image; null when it is not one.
QImage MonoIndices(const std::string& info, const std::string& bits) {
    if (info.size() < 16) return {};
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(info[i]); };
    const auto i32 = [&](std::size_t i) { return static_cast<std::int32_t>(at(i) | at(i + 1) << 8 | at(i + 2) << 16 | std::uint32_t(at(i + 3)) << 24); };
    const std::int32_t width = i32(4), height = i32(8);
    const int bitsPerPixel = at(14) | at(15) << 8;
    if (bitsPerPixel != 1 || width <= 0 || width > kMaxPatternSide || height == 0 || height < -kMaxPatternSide || height > kMaxPatternSide)
        return {};
    const int rows = std::abs(height);
    const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    if (bits.size() < stride * static_cast<std::size_t>(rows)) return {};
    QImage image(width, rows, QImage::Format_Indexed8);
    image.setColorCount(2);
    for (int row = 0; row < rows; ++row) {
        const int y = height > 0 ? rows - 1 - row : row;  // bottom-up unless the height is negative
        const auto* line = reinterpret_cast<const unsigned char*>(bits.data()) + stride * static_cast<std::size_t>(row);
        for (int x = 0; x < width; ++x) image.setPixel(x, y, (line[x / 8] >> (7 - x % 8)) & 1);
    }
    return image;
}
}  // namespace

BrushSpec MetafileCanvas::PatternBrush(const std::string& info, const std::string& bits, bool mono) {
    BrushSpec brush;
    brush.style = 3;
    brush.color = dc_.bkColor;
    if (mono) {
        brush.pattern = MonoIndices(info, bits);
        brush.mono = true;
        if (brush.pattern.isNull()) brush.style = 0;
        return brush;
    }
    QImage image;
    MemoryLease lease;
    TJPEGImage jpeg;
    try {
        image = DibPixels(info + bits, jpeg, lease);
    } catch (const Exception&) {
        image = QImage();
    }
    if (image.isNull() || image.width() > kMaxPatternSide || image.height() > kMaxPatternSide) {
        brush.style = 0;
        return brush;
    }
    brush.pattern = image.convertToFormat(QImage::Format_RGB32);
    return brush;
}

void MetafileCanvas::PatternBlit(const QRectF& dest, std::uint32_t rop) {
    const QRectF target = Full().mapRect(dest);
    if (!Sane(QPolygonF(target)) || target.isEmpty() || pathOpen_ || !UseClip()) return;
    SpendDrawing(target, 0);
    p_.save();
    p_.setPen(Qt::NoPen);
    switch ((rop >> 16) & 0xFF) {
        case 0x00: p_.fillRect(target, Qt::black); break;  // BLACKNESS
        case 0xFF: p_.fillRect(target, Qt::white); break;  // WHITENESS
        case 0x55:                                         // DSTINVERT
            p_.setCompositionMode(QPainter::RasterOp_NotDestination);
            p_.fillRect(target, Qt::white);
            break;
        case 0x5A:  // PATINVERT
            p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            [[fallthrough]];
        case 0xF0:  // PATCOPY
            ApplyBrush();
            p_.drawRect(target);
            break;
        default: break;  // the destination as it is, or an operation on a source there is none of
    }
    p_.restore();
}

namespace {
// The alpha bytes of a 32-bit, uncompressed DIB, laid over its pixels (which AlphaBlend takes as
// premultiplied); the pixels as they are when the DIB is anything else.
QImage WithSourceAlpha(const std::string& dib, const QImage& pixels) {
    if (dib.size() < 40) return pixels;
    std::uint32_t headerSize = 0, compression = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t bitsPerPixel = 0;
    std::memcpy(&headerSize, dib.data(), 4);
    std::memcpy(&width, dib.data() + 4, 4);
    std::memcpy(&height, dib.data() + 8, 4);
    std::memcpy(&bitsPerPixel, dib.data() + 14, 2);
    std::memcpy(&compression, dib.data() + 16, 4);
    if (headerSize < 40 || bitsPerPixel != 32 || compression != 0 || width != pixels.width() || std::abs(height) != pixels.height()) return pixels;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4, rows = static_cast<std::size_t>(pixels.height());
    if (headerSize > dib.size() || (dib.size() - headerSize) / rowBytes < rows) return pixels;
    QImage out(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const std::size_t row = height > 0 ? rows - 1 - static_cast<std::size_t>(y) : static_cast<std::size_t>(y);
        const auto* line = reinterpret_cast<const unsigned char*>(dib.data()) + headerSize + row * rowBytes;
        for (int x = 0; x < width; ++x) {
            const int a = line[4 * x + 3];
            const QRgb c = pixels.pixel(x, y);
            out.setPixel(x, y, qRgba(std::min(qRed(c), a), std::min(qGreen(c), a), std::min(qBlue(c), a), a));
        }
    }
    return out;
}
}  // namespace

void MetafileCanvas::Dib(const std::string& dib, const QRectF& dest, const SourceRect& src, const DibBlend& how) {
    const std::uint32_t rop = how.rop;
    const QRectF target = Full().mapRect(dest);
    if (!Sane(QPolygonF(target)) || target.isEmpty() || pathOpen_ || !UseClip()) return;
    SpendDrawing(target, 0);
    QImage image;
    MemoryLease lease;  // the bitmap's pixels, held while they are drawn
    TJPEGImage jpeg;
    try {
        image = DibPixels(dib, jpeg, lease);
    } catch (const Exception&) {
        return;
    }
    // Source rectangles count rows from the bottom of the bitmap; clamp before Qt sees them.
    const long long x0 = std::clamp(src.x, 0LL, static_cast<long long>(image.width()));
    const long long x1 = std::clamp(src.x + src.w, 0LL, static_cast<long long>(image.width()));
    const long long y0 = std::clamp(image.height() - src.y - src.h, 0LL, static_cast<long long>(image.height()));
    const long long y1 = std::clamp(image.height() - src.y, 0LL, static_cast<long long>(image.height()));
    QRect from(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
    if (from.isEmpty()) from = image.rect();
    if (how.constantAlpha >= 0 || how.transparent) {
        if (how.transparent) {
            image = image.convertToFormat(QImage::Format_ARGB32);
            const QRgb key = *how.transparent & 0xFFFFFF;
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
            }
        } else if (how.sourceAlpha) {
            image = WithSourceAlpha(dib, image);
        }
        p_.save();
        if (how.constantAlpha >= 0) p_.setOpacity(how.constantAlpha / 255.0);
        p_.drawImage(target, image, from);
        p_.restore();
        return;
    }
    const QPainter::CompositionMode mode = SourceMode(rop).value_or(QPainter::CompositionMode_SourceOver);
    if (mode != QPainter::CompositionMode_SourceOver) {
        // The raster operations work on opaque pixels, bit by bit.
        if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
        p_.save();
        p_.setCompositionMode(mode);
        p_.drawImage(target, image, from);
        p_.restore();
        return;
    }
    p_.drawImage(target, image, from);
}

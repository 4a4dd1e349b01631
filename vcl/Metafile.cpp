/*
 * Checks enhanced and placeable Windows metafiles and redraws them with a QPainter. Loading reads
 * only the header, for the frame and the size at 96 pixels an inch; the records are walked afresh
 * at each drawing. Draw builds the transform from frame to target and gives the bytes to a Player,
 * which cuts them into Record views and dispatches them by number. Records change the drawing
 * state, fill the object table or draw, and shapes are mapped through that state to surface pixels
 * before the painter sees them. A record that does not fit ends the playing but keeps what is
 * already drawn.
 */
#include "Metafile.h"

#include "BitmapReader.h"
#include "ByteReader.h"
#include "Controls.h"
#include "QtText.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic(SInvalidMetafile); }

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::uint32_t kEmfSignature = 0x464D4520u;  // " EMF"
constexpr double kMaxCoordinate = 1e7;                // beyond this a shape is off any surface
// In surface pixels, applied after scaling, so a huge width in the file cannot become a huge
// stroke.
constexpr double kMaxPenWidth = 4096;

// Ends the picture: a record that does not fit the file, or counts that do not fit the record.
struct EndOfPicture {};

// A record's bytes; every read stays inside them.
class Record {
public:
    // Holds a reference to the file's bytes, so the string must outlive the record. The caller has
    // to make sure that start + size lies inside the string: the checks here compare with size_
    // alone.
    Record(const std::string& data, std::size_t start, std::size_t size) : data_(data), start_(start), size_(size), pos_(0) {}
    std::size_t Size() const { return size_; }
    // Accepts a position past the end without complaint; the next read notices it through Need and
    // ends the picture.
    void Seek(std::size_t pos) { pos_ = pos; }
    std::size_t Pos() const { return pos_; }
    void Skip16() {  // a bounds rectangle the player does not need
        Need(16);
        pos_ += 16;
    }
    void Need(std::size_t n) const {
        // Testing pos_ first keeps size_ - pos_ from wrapping, and subtracting instead of adding
        // keeps a huge n from overflowing. With size 20 and position 16, a need of 4 passes and a
        // need of 5 throws.
        if (pos_ > size_ || n > size_ - pos_) throw EndOfPicture{};
    }
    std::uint32_t U32() {
        Need(4);
        std::uint32_t v = 0;
        // Little-endian on any host: starts at the highest byte and shifts down, so 78 56 34 12
        // reads as 0x12345678.
        for (int i = 3; i >= 0; --i) v = (v << 8) | Byte(pos_ + static_cast<std::size_t>(i));
        pos_ += 4;
        return v;
    }
    std::uint16_t U16() {
        Need(2);
        const auto v = static_cast<std::uint16_t>(Byte(pos_) | (Byte(pos_ + 1) << 8));
        pos_ += 2;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    float F32() {
        const std::uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        // An infinity or NaN from the file becomes 0, so it cannot spread through a world
        // transform.
        return std::isfinite(f) ? f : 0.0f;
    }
    // Copies n bytes from an offset counted from the record's start, not from the read position,
    // which stays where it is. Callers that go on reading after the bytes must Seek themselves.
    std::string Bytes(std::size_t at, std::size_t n) const {
        if (at > size_ || n > size_ - at) throw EndOfPicture{};
        return data_.substr(start_ + at, n);
    }

private:
    std::uint32_t Byte(std::size_t at) const { return static_cast<unsigned char>(data_[start_ + at]); }
    const std::string& data_;
    std::size_t start_, size_, pos_;
};

// Red is the lowest byte, then green, then blue, and the top byte is ignored: 0x00FF8000 gives red
// 0, green 128, blue 255.
QColor ColorRef(std::uint32_t c) { return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)); }

struct PenSpec {
    int style = 0;  // PS_SOLID 0, PS_DASH 1, PS_DOT 2, PS_DASHDOT 3, PS_DASHDOTDOT 4, PS_NULL 5, PS_INSIDEFRAME 6
    double width = 1;
    QColor color = Qt::black;
};

// A style other than these three is painted as a solid fill in the brush's colour.
struct BrushSpec {
    int style = 0;  // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2
    int hatch = 0;
    QColor color = Qt::white;
};

// The height is in logical units and its sign is dropped when text is drawn. A height of 0 and an
// empty face are replaced there by defaults.
struct FontSpec {
    double height = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    QString face;
};

using GdiObject = std::variant<std::monostate, PenSpec, BrushSpec, FontSpec>;

// Everything that a save record must keep. It holds pens, brushes and fonts by value, so one copy
// is a full snapshot that later changes to the object table cannot reach.
struct DcState {
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    bool opaque = true;
    bool winding = false;
    std::uint32_t textAlign = 0;
    int mapMode = 1;  // MM_TEXT
    QPointF windowOrg{0, 0}, viewportOrg{0, 0};
    // Extents of 1 by 1 make the scale 1 in the modes that use them until a record sets others.
    QSizeF windowExt{1, 1}, viewportExt{1, 1};
    QTransform world;
    QPointF position{0, 0};
};

// Plays one metafile's records into a painter.
class Player {
public:
    // Keeps a reference to the painter, which must outlive the player. Points are transformed here
    // and reach the painter as surface pixels, so the painter should carry no transform of its
    // own.
    Player(QPainter& painter, const QTransform& deviceToDest, bool enhanced, double unitsPerPixel)
        : p_(painter), deviceToDest_(deviceToDest), enhanced_(enhanced), unitsPerPixel_(unitsPerPixel) {}

    // Must run before PlayWmf. The window records of the file can still move or resize the window,
    // but its mapping mode and viewport records are ignored, so the viewport set here holds for
    // the whole picture.
    void SetWmfFrame(const QPointF& org, const QSizeF& ext, const QSizeF& viewport) {
        dc_.mapMode = 8;  // anisotropic: the frame fills the destination
        dc_.windowOrg = org;
        dc_.windowExt = ext;
        dc_.viewportExt = viewport;
    }

    // Walks the records from the start of the file, header included. Playing stops without an
    // error at the end record, at a size that does not fit, or when a handler gives up.
    void PlayEmf(const std::string& data) {
        std::size_t at = 0;
        while (at + 8 <= data.size()) {
            Record head(data, at, 8);
            const std::uint32_t type = head.U32(), size = head.U32();
            // A size below 8 would not even cover the type and size fields, and a size of 0 would
            // keep the loop in place for ever. The last test makes the Record's range valid, as
            // its constructor requires.
            if (size < 8 || size % 4 != 0 || size > data.size() - at) return;
            Record r(data, at, size);
            // Skips the type and size. The record still begins at its type field, because offsets
            // stored in enhanced records count from there.
            r.Seek(8);
            try {
                if (!Emf(type, r)) return;
            } catch (const EndOfPicture&) {
                return;
            }
            at += size;
        }
    }

    // The start is where the standard header begins, after the placeable one. Sizes are in 16-bit
    // words here, not bytes.
    void PlayWmf(const std::string& data, std::size_t start) {
        if (data.size() < start + 18) return;
        Record header(data, start, 18);
        header.U16();  // type
        // The standard header is 9 words, or 18 bytes. A smaller stated size is raised to that,
        // while a larger one moves the first record further on.
        const std::size_t headerWords = std::max<std::size_t>(header.U16(), 9);
        std::size_t at = start + headerWords * 2;
        while (at + 6 <= data.size()) {
            Record head(data, at, 6);
            const std::uint32_t words = head.U32();
            const std::uint16_t function = head.U16();
            // Three words are the size and function fields themselves. Halving the bytes left,
            // rather than doubling words, avoids a 32-bit wrap: 0x80000003 doubled would come out
            // as 6 and pass.
            if (words < 3 || words > (data.size() - at) / 2) return;
            Record r(data, at, static_cast<std::size_t>(words) * 2);
            r.Seek(6);
            try {
                if (!Wmf(function, r)) return;
            } catch (const EndOfPicture&) {
                return;
            }
            at += static_cast<std::size_t>(words) * 2;
        }
    }

private:
    // --- coordinates -------------------------------------------------------------------------

    QTransform PageToDevice() const {
        double sx = 1, sy = 1;
        switch (dc_.mapMode) {
            case 7:  // isotropic
            case 8:  // anisotropic
                // A zero window extent would divide by zero, so that axis keeps a scale of 1.
                sx = dc_.windowExt.width() != 0 ? dc_.viewportExt.width() / dc_.windowExt.width() : 1;
                sy = dc_.windowExt.height() != 0 ? dc_.viewportExt.height() / dc_.windowExt.height() : 1;
                if (dc_.mapMode == 7) {
                    // Both axes take the smaller scale so that shapes keep their proportions, and
                    // each keeps its own sign so that a flipped axis stays flipped. Scales of 2
                    // and -0.5 become 0.5 and -0.5.
                    const double s = std::min(std::abs(sx), std::abs(sy));
                    sx = std::copysign(s, sx);
                    sy = std::copysign(s, sy);
                }
                break;
            // The metric and inch modes count y upwards, hence the negative sy. The factor is 96
            // pixels an inch over the units in an inch, such as 254 tenths of a millimetre.
            case 2: sx = 96.0 / 254.0; sy = -sx; break;    // 0.1 mm
            case 3: sx = 96.0 / 2540.0; sy = -sx; break;   // 0.01 mm
            case 4: sx = 96.0 / 100.0; sy = -sx; break;    // 0.01 inch
            case 5: sx = 96.0 / 1000.0; sy = -sx; break;   // 0.001 inch
            case 6: sx = 96.0 / 1440.0; sy = -sx; break;   // twips
            default: break;                                // text: one unit a pixel
        }
        if (!enhanced_ && dc_.mapMode != 7 && dc_.mapMode != 8) {
            sx /= unitsPerPixel_;
            sy /= unitsPerPixel_;
        }
        // Works out viewportOrg + (point - windowOrg) * scale. With window origin 100, viewport
        // origin 20 and scale 0.5 the offset is 20 - 50 = -30, so a logical x of 300 lands at 120.
        return QTransform(sx, 0, 0, sy, dc_.viewportOrg.x() - dc_.windowOrg.x() * sx, dc_.viewportOrg.y() - dc_.windowOrg.y() * sy);
    }
    // Qt applies the left factor first: world, then page to device, then device to destination.
    // Swapping factors would scale or shift by the wrong amounts.
    QTransform Full() const { return dc_.world * PageToDevice() * deviceToDest_; }
    // One factor for lengths that have no direction, such as a pen width: the square root of the
    // area scale. Axis scales of 2 and 8 give 4, and the absolute value covers mirrored axes.
    double Scale() const {
        const QTransform t = Full();
        return std::sqrt(std::abs(t.determinant()));
    }
    // The comparison is written as a negated "less than" so that NaN, which fails every
    // comparison, is refused as well. One bad point rejects the whole shape.
    bool Sane(const QPolygonF& poly) const {
        for (const QPointF& pt : poly)
            if (!(std::abs(pt.x()) < kMaxCoordinate && std::abs(pt.y()) < kMaxCoordinate)) return false;
        return true;
    }

    // --- drawing -----------------------------------------------------------------------------

    void ApplyPen() {
        if (dc_.pen.style == 5) {
            p_.setPen(Qt::NoPen);
            return;
        }
        QPen pen(dc_.pen.color);
        // The points are already in surface pixels, so the width has to be scaled by hand. At a
        // scale of 0.05 a width of 100 becomes 5, and a width of 0 or 10 becomes 1 so that the
        // line stays visible.
        pen.setWidthF(std::min(std::max(dc_.pen.width * Scale(), 1.0), kMaxPenWidth));
        pen.setCosmetic(true);
        const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
        // Styles beyond the table, the inside-frame style among them, draw as solid lines. The
        // null style has already returned above.
        pen.setStyle(dc_.pen.style >= 0 && dc_.pen.style < 5 ? styles[dc_.pen.style] : Qt::SolidLine);
        pen.setJoinStyle(Qt::MiterJoin);
        p_.setPen(pen);
    }
    void ApplyBrush() {
        if (dc_.brush.style == 1) {
            p_.setBrush(Qt::NoBrush);
            return;
        }
        if (dc_.brush.style == 2) {
            const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            // The table is in the order of the file's hatch numbers 0 to 5; a number outside it
            // falls back to horizontal lines.
            p_.setBrush(QBrush(dc_.brush.color, dc_.brush.hatch >= 0 && dc_.brush.hatch < 6 ? hatches[dc_.brush.hatch] : Qt::HorPattern));
            // Decides whether the gaps between the hatch lines are filled with the background
            // colour or let the picture show through.
            p_.setBackgroundMode(dc_.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
            p_.setBackground(dc_.bkColor);
            return;
        }
        p_.setBrush(dc_.brush.color);
    }
    // The common end of the closed shapes and arcs: maps the logical path, drops it if it lies too
    // far out, then draws with the current pen. Without fill the brush has to be cleared, since
    // the painter still holds the one from an earlier shape.
    void Shape(const QPainterPath& logical, bool fill) {
        const QPainterPath path = Full().map(logical);
        if (!Sane(path.toFillPolygon())) return;
        ApplyPen();
        if (fill) ApplyBrush();
        else p_.setBrush(Qt::NoBrush);
        p_.drawPath(path);
    }
    void Polygon(const QPolygonF& poly) {
        QPainterPath path;
        path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
        path.addPolygon(poly);
        path.closeSubpath();
        Shape(path, true);
    }
    // All polygons share one path, so the fill rule works across them: under odd-even, a polygon
    // lying inside another becomes a hole. Drawing them one by one would fill it.
    void PolyPolygon(const std::vector<QPolygonF>& polys) {
        QPainterPath path;
        path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
        for (const auto& poly : polys) {
            path.addPolygon(poly);
            path.closeSubpath();
        }
        Shape(path, true);
    }
    void Polyline(const QPolygonF& poly) {
        const QPolygonF mapped = Full().map(poly);
        if (!Sane(mapped)) return;
        ApplyPen();
        p_.drawPolyline(mapped);
    }
    // The position moves on even when the line itself is refused as too far out, so the next line
    // starts where the file expects it.
    void LineTo(const QPointF& to) {
        Polyline(QPolygonF({dc_.position, to}));
        dc_.position = to;
    }
    void Rect(const QRectF& r) {
        QPainterPath path;
        // Files may give the corners in either order, and normalizing makes the width and height
        // positive.
        path.addRect(r.normalized());
        Shape(path, true);
    }
    void RoundRect(const QRectF& r, double w, double h) {
        QPainterPath path;
        // The file gives the full width and height of the corner ellipse while Qt wants radii: 20
        // by 10 becomes 10 and 5.
        path.addRoundedRect(r.normalized(), std::abs(w) / 2, std::abs(h) / 2);
        Shape(path, true);
    }
    void Ellipse(const QRectF& r) {
        QPainterPath path;
        path.addEllipse(r.normalized());
        Shape(path, true);
    }
    // Arc, chord and pie: counter-clockwise from the start radial to the end radial.
    void ArcShape(const QRectF& box, const QPointF& start, const QPointF& end, int kind) {
        const QRectF r = box.normalized();
        // A box without area has no ellipse to measure angles on, so nothing is drawn.
        if (r.width() <= 0 || r.height() <= 0) return;
        const QPointF c = r.center();
        // Qt measures degrees counter-clockwise with y upwards, hence the minus sign. Multiplying
        // by the box's other side turns the radial's direction into the ellipse's own angle. In a
        // box 200 wide and 100 high, a point 100 right of and 50 above the centre gives equal
        // terms, so 45 degrees.
        const double a0 = std::atan2(-(start.y() - c.y()) * r.width(), (start.x() - c.x()) * r.height()) * 180 / M_PI;
        const double a1 = std::atan2(-(end.y() - c.y()) * r.width(), (end.x() - c.x()) * r.height()) * 180 / M_PI;
        double sweep = a1 - a0;
        // Keeps the sweep counter-clockwise. From 0 to 90 it is 90, from 90 to 0 it is -90 + 360 =
        // 270, and equal angles give the full ellipse.
        if (sweep <= 0) sweep += 360;
        QPainterPath path;
        if (kind == 2) path.moveTo(c);
        path.arcMoveTo(r, a0);
        // Kind 0 is an open arc, 1 a chord closed by a straight line, and 2 a pie that starts at
        // the centre and closes back to it.
        if (kind == 2) {
            path.moveTo(c);
            path.arcTo(r, a0, sweep);
            path.closeSubpath();
        } else {
            path.arcTo(r, a0, sweep);
            if (kind == 1) path.closeSubpath();
        }
        Shape(path, kind != 0);
    }
    // Maps only the origin and the height, then lays the text out in surface pixels. The pen set
    // here is left in the painter, which does no harm because shapes apply their own pen before
    // drawing.
    void Text(const QPointF& at, const QString& text) {
        const QTransform t = Full();
        const QPointF origin = t.map((dc_.textAlign & 1) != 0 ? dc_.position : at);  // TA_UPDATECP
        if (!Sane(QPolygonF({origin}))) return;
        QFont font(dc_.font.face.isEmpty() ? QStringLiteral("Liberation Sans") : dc_.font.face);
        // A height of -240 at a vertical scale of 0.05 gives 12 pixels. Anything under 1,
        // including an unset height, becomes 13, and 2000 is the upper limit.
        double height = std::abs(dc_.font.height) * std::abs(t.m22());
        if (height < 1) height = 13;
        font.setPixelSize(static_cast<int>(std::min(height, 2000.0)));
        font.setBold(dc_.font.weight >= 600);
        font.setItalic(dc_.font.italic);
        font.setUnderline(dc_.font.underline);
        font.setStrikeOut(dc_.font.strikeOut);
        font.setStyleStrategy(QFont::NoAntialias);
        p_.setFont(font);
        const QFontMetricsF m(font);
        const double width = m.horizontalAdvance(text);
        double x = origin.x(), y = origin.y();
        // Each mask covers two bits and must be compared as a whole: centre (6) contains the bit
        // for right (2), and baseline (24) contains the one for bottom (8).
        const std::uint32_t h = dc_.textAlign & 6, v = dc_.textAlign & 24;
        if (h == 6) x -= width / 2;       // TA_CENTER
        else if (h == 2) x -= width;      // TA_RIGHT
        // Qt places text by its baseline. Top alignment therefore moves down by the ascent, and
        // bottom alignment up by the descent.
        if (v == 24) y += 0;              // TA_BASELINE
        else if (v == 8) y -= m.descent();  // TA_BOTTOM
        else y += m.ascent();             // TA_TOP
        // Has to come before the text, or the background would cover it.
        if (dc_.opaque) p_.fillRect(QRectF(x, y - m.ascent(), width, m.height()), dc_.bkColor);
        p_.setPen(dc_.textColor);
        p_.drawText(QPointF(x, y), text);
    }
    struct SourceRect {
        long long x, y, w, h;
    };
    // A bitmap that cannot be read is left out and the rest of the picture still plays.
    void Dib(const std::string& dib, const QRectF& dest, const SourceRect& src) {
        QImage image;
        try {
            image = ReadDib(dib, 0, dib.size(), 0, nullptr);
        } catch (const Exception&) {
            return;
        }
        const QRectF target = Full().mapRect(dest);
        if (!Sane(QPolygonF(target)) || target.isEmpty()) return;
        // Source rectangles count rows from the bottom of the bitmap; clamp before Qt sees them.
        const long long x0 = std::clamp(src.x, 0LL, static_cast<long long>(image.width()));
        // The sum is done in 64 bits, as two large 32-bit values from the file could overflow an
        // int.
        const long long x1 = std::clamp(src.x + src.w, 0LL, static_cast<long long>(image.width()));
        // Turns a distance from the bottom into a row from the top. In a bitmap 100 rows high,
        // source y 10 and height 20 give rows 70 up to 90.
        const long long y0 = std::clamp(image.height() - src.y - src.h, 0LL, static_cast<long long>(image.height()));
        const long long y1 = std::clamp(image.height() - src.y, 0LL, static_cast<long long>(image.height()));
        QRect from(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
        // A source that misses the bitmap, or has no positive size, falls back to the whole
        // bitmap.
        if (from.isEmpty()) from = image.rect();
        p_.drawImage(target, image, from);
    }

    // A saved state: negative counts back from the latest, positive names one from the first.
    void Restore(std::int64_t n) {
        // With three states saved, -1 gives index 2, the latest, and 1 gives index 0. Zero gives
        // -1 and is ignored, like any number out of range.
        const std::int64_t index = n < 0 ? static_cast<std::int64_t>(saved_.size()) + n : n - 1;
        if (index < 0 || index >= static_cast<std::int64_t>(saved_.size())) return;
        dc_ = saved_[static_cast<std::size_t>(index)];
        // Drops the restored state along with those saved after it, so each can be restored only
        // once.
        saved_.resize(static_cast<std::size_t>(index));
    }

    // --- objects -----------------------------------------------------------------------------

    void Select(const GdiObject& o) {
        if (auto* pen = std::get_if<PenSpec>(&o)) dc_.pen = *pen;
        if (auto* brush = std::get_if<BrushSpec>(&o)) dc_.brush = *brush;
        if (auto* font = std::get_if<FontSpec>(&o)) dc_.font = *font;
    }
    // Built-in objects that a file uses without creating them. The high bit only marks the index
    // as stock and is masked off. An index not listed gives no object, and the caller then keeps
    // the current selection.
    static std::optional<GdiObject> Stock(std::uint32_t index) {
        switch (index & 0x7FFFFFFF) {
            case 0: return BrushSpec{0, 0, Qt::white};
            case 1: return BrushSpec{0, 0, QColor(192, 192, 192)};
            case 2: return BrushSpec{0, 0, QColor(128, 128, 128)};
            case 3: return BrushSpec{0, 0, QColor(64, 64, 64)};
            case 4: return BrushSpec{0, 0, Qt::black};
            case 5: return BrushSpec{1, 0, Qt::white};
            case 6: return PenSpec{0, 1, Qt::white};
            case 7: return PenSpec{0, 1, Qt::black};
            case 8: return PenSpec{5, 1, Qt::black};
            default: return std::nullopt;
        }
    }
    QRectF RectL(Record& r) {
        // Separate declarators are evaluated from left to right, which fixes the order of the
        // reads. As arguments of one call they could run in any order.
        const double l = r.I32(), t = r.I32(), rt = r.I32(), b = r.I32();
        return QRectF(QPointF(l, t), QPointF(rt, b));
    }
    QPointF PointL(Record& r) {
        const double x = r.I32();
        return QPointF(x, r.I32());
    }
    QSizeF SizeL(Record& r) {  // width before height: the reads are sequenced here
        const double w = r.I32();
        return QSizeF(w, r.I32());
    }
    QPointF PointS(Record& r) {
        const double x = r.I16();
        return QPointF(x, r.I16());
    }
    QPolygonF Points(Record& r, std::uint32_t count, bool small) {
        // Checked before reserving, so a false count cannot ask for more memory than the record
        // could fill: 1000 small points need 4000 bytes in the record.
        r.Need(static_cast<std::size_t>(count) * (small ? 4 : 8));
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(count));
        for (std::uint32_t i = 0; i < count; ++i) poly << (small ? PointS(r) : PointL(r));
        return poly;
    }
    // Reads the bounds, the number of polygons, the total of points, one count per polygon and
    // then all points in a row. Any mismatch ends the whole picture, not just this record.
    std::vector<QPolygonF> PolyPolys(Record& r, bool small) {
        r.Skip16();
        const std::uint32_t polys = r.U32(), total = r.U32();
        r.Need(static_cast<std::size_t>(polys) * 4);
        std::vector<std::uint32_t> counts;
        // Summed in 64 bits so that large counts cannot wrap round to match the stated total.
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < polys; ++i) {
            counts.push_back(r.U32());
            sum += counts.back();
        }
        if (sum != total) throw EndOfPicture{};
        std::vector<QPolygonF> out;
        for (std::uint32_t c : counts) out.push_back(Points(r, c, small));
        return out;
    }
    // The bitmap's header and its bits, which a record may keep apart, as one DIB.
    static std::string EmfDib(const Record& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits, std::uint32_t cbBits) {
        return r.Bytes(offBmi, cbBmi) + r.Bytes(offBits, cbBits);
    }

    // Plays one enhanced record, with r placed just after the type and size. Returns false to end
    // the picture; a record that runs out of bytes ends it by throwing EndOfPicture. Records not
    // handled return true and are passed over.
    bool Emf(std::uint32_t type, Record& r) {
        switch (type) {
            case 1: return true;     // header
            case 14: return false;   // end of file
            case 3: case 4: case 86: case 87: case 6: case 89: {  // polygon, polyline (and ...to)
                r.Skip16();
                const std::uint32_t n = r.U32();
                // The types from 80 up are the 16-bit twins of the lower ones, with 4 bytes a
                // point instead of 8.
                QPolygonF poly = Points(r, n, type >= 80);
                if (type == 6 || type == 89) {
                    // The "to" variants draw from the current position and leave it at their last
                    // point. With no points, the position stays as it was.
                    poly.prepend(dc_.position);
                    if (!poly.isEmpty()) dc_.position = poly.back();
                }
                if (type == 3 || type == 86) Polygon(poly);
                else Polyline(poly);
                return true;
            }
            case 7: case 90: {
                for (const auto& poly : PolyPolys(r, type == 90)) Polyline(poly);
                return true;
            }
            case 8: case 91: PolyPolygon(PolyPolys(r, type == 91)); return true;
            case 9: dc_.windowExt = SizeL(r); return true;
            case 10: dc_.windowOrg = PointL(r); return true;
            case 11: dc_.viewportExt = SizeL(r); return true;
            case 12: dc_.viewportOrg = PointL(r); return true;
            // Stored unchecked: PageToDevice treats a mode it does not know as one unit a pixel.
            case 17: dc_.mapMode = static_cast<int>(r.U32()); return true;
            case 18: dc_.opaque = r.U32() == 2; return true;
            case 19: dc_.winding = r.U32() == 2; return true;
            case 22: dc_.textAlign = r.U32(); return true;
            case 24: dc_.textColor = ColorRef(r.U32()); return true;
            case 25: dc_.bkColor = ColorRef(r.U32()); return true;
            case 27: dc_.position = PointL(r); return true;
            case 54: LineTo(PointL(r)); return true;
            case 33: saved_.push_back(dc_); return true;
            case 34: Restore(r.I32()); return true;
            case 35: dc_.world = Xform(r); return true;
            case 36: {
                const QTransform x = Xform(r);
                const std::uint32_t mode = r.U32();
                // Mode 2 applies the new transform before the present one, mode 3 after it. With a
                // present scale of 2 and a new shift of 10, x = 0 goes to 20 in mode 2 and to 10
                // in mode 3. Other modes leave the world as it is.
                if (mode == 1) dc_.world = QTransform();
                else if (mode == 2) dc_.world = x * dc_.world;
                else if (mode == 3) dc_.world = dc_.world * x;
                else if (mode == 4) dc_.world = x;
                return true;
            }
            case 37: {
                const std::uint32_t index = r.U32();
                if ((index & 0x80000000u) != 0) {
                    // An unlisted stock object is no reason to stop, unlike a missing index in the
                    // file's own table below.
                    if (auto stock = Stock(index)) Select(*stock);
                    return true;
                }
                const auto it = objects_.find(index);
                if (it == objects_.end()) return false;  // an index the file never made
                Select(it->second);
                return true;
            }
            case 38: {  // create pen
                const std::uint32_t index = r.U32();
                PenSpec pen;
                // The low four bits hold the line style; the higher ones, such as cap and join
                // flags, are dropped.
                pen.style = static_cast<int>(r.U32() & 0xF);
                pen.width = r.I32();
                // The width is stored as a point, and its y part is read only to get past it.
                r.I32();
                pen.color = ColorRef(r.U32());
                objects_[index] = pen;
                return true;
            }
            case 95: {  // extended create pen
                const std::uint32_t index = r.U32();
                // Passes over the offsets and sizes of a brush bitmap, four 32-bit fields.
                r.Seek(r.Pos() + 16);
                PenSpec pen;
                pen.style = static_cast<int>(r.U32() & 0xF);
                pen.width = r.U32();
                r.U32();  // brush style
                pen.color = ColorRef(r.U32());
                objects_[index] = pen;
                return true;
            }
            case 39: {
                const std::uint32_t index = r.U32();
                BrushSpec brush;
                brush.style = static_cast<int>(r.U32());
                brush.color = ColorRef(r.U32());
                brush.hatch = static_cast<int>(r.U32());
                objects_[index] = brush;
                return true;
            }
            case 82: {  // font
                const std::uint32_t index = r.U32();
                FontSpec font;
                font.height = r.I32();
                // Passes over three 32-bit fields between height and weight: character width and
                // two angles.
                r.Seek(r.Pos() + 12);
                font.weight = r.I32();
                // Four one-byte fields read as one number, so the first, italic, is in the lowest
                // byte.
                const std::uint32_t flags = r.U32();
                font.italic = (flags & 0xFF) != 0;
                font.underline = ((flags >> 8) & 0xFF) != 0;
                font.strikeOut = ((flags >> 16) & 0xFF) != 0;
                r.U32();
                // The face name is a fixed field of 32 UTF-16 units. What follows its first null
                // is leftover bytes, so the name is cut there, or kept whole if it has no null.
                const std::string face = r.Bytes(r.Pos(), 64);
                font.face = QString::fromUtf16(reinterpret_cast<const char16_t*>(face.data()), 32);
                font.face.truncate(font.face.indexOf(QChar(0)) < 0 ? 32 : font.face.indexOf(QChar(0)));
                objects_[index] = font;
                return true;
            }
            // A deleted object that is still selected goes on working, because the state holds its
            // own copy.
            case 40: objects_.erase(r.U32()); return true;
            case 42: Ellipse(RectL(r)); return true;
            case 43: Rect(RectL(r)); return true;
            case 44: {
                const QRectF box = RectL(r);
                const double w = r.I32();
                // The width is read into a variable first, so only one read is left among the
                // arguments and the order is certain.
                RoundRect(box, w, r.I32());
                return true;
            }
            case 45: case 46: case 47: {
                const QRectF box = RectL(r);
                const QPointF s = PointL(r);
                // The types 45, 46 and 47 turn into the kinds 0, 1 and 2 of ArcShape.
                ArcShape(box, s, PointL(r), type - 45);
                return true;
            }
            case 83: case 84: {  // text out, ANSI or wide
                r.Seek(r.Pos() + 16 + 4 + 8);  // bounds, graphics mode, scale
                const QPointF at = PointL(r);
                const std::uint32_t chars = r.U32(), offString = r.U32();
                // Also keeps 2 * chars below from wrapping in 32 bits.
                if (chars > 1'000'000) return false;
                const std::string bytes = r.Bytes(offString, type == 84 ? 2 * chars : chars);
                const QString text = type == 84 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()), chars)
                                                : ToQString(bytes);
                Text(at, text);
                return true;
            }
            case 76: case 77: case 81: return EmfBlit(type, r);
            default: return true;  // not ours to draw: skipped
        }
    }

    // Handles three layouts. StretchDIBits (81) gives the destination size last; the other two
    // give it first and share the fields up to the bitmap's offsets, after which type 77 adds a
    // source size.
    bool EmfBlit(std::uint32_t type, Record& r) {
        r.Seek(r.Pos() + 16);  // bounds
        if (type == 81) {      // StretchDIBits
            const double x = r.I32(), y = r.I32();
            const int xs = r.I32(), ys = r.I32(), cxs = r.I32(), cys = r.I32();
            const std::uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
            r.U32();  // usage
            r.U32();  // raster operation
            const double cx = r.I32(), cy = r.I32();
            Dib(EmfDib(r, offBmi, cbBmi, offBits, cbBits), QRectF(x, y, cx, cy), SourceRect{xs, ys, cxs, cys});
            return true;
        }
        const double x = r.I32(), y = r.I32(), cx = r.I32(), cy = r.I32();
        r.U32();  // raster operation
        const int xs = r.I32(), ys = r.I32();
        r.Seek(r.Pos() + 24 + 4 + 4);  // source transform, background colour, usage
        const std::uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
        // Type 76 copies without stretching, so its source is as large as its destination, both in
        // logical units.
        int cxs = static_cast<int>(cx), cys = static_cast<int>(cy);
        if (type == 77) {
            cxs = r.I32();
            cys = r.I32();
        }
        if (cbBmi == 0) {  // no bitmap: a pattern fill with the brush
            Rect(QRectF(x, y, cx, cy));
            return true;
        }
        Dib(EmfDib(r, offBmi, cbBmi, offBits, cbBits), QRectF(x, y, cx, cy), SourceRect{xs, ys, cxs, cys});
        return true;
    }

    static QTransform Xform(Record& r) {
        const double m11 = r.F32(), m12 = r.F32(), m21 = r.F32(), m22 = r.F32(), dx = r.F32(), dy = r.F32();
        return QTransform(m11, m12, m21, m22, dx, dy);
    }

    // --- Windows metafiles -----------------------------------------------------------------

    void AddWmfObject(const GdiObject& o) {
        for (std::uint32_t i = 0;; ++i)
            if (objects_.find(i) == objects_.end()) {
                objects_[i] = o;
                return;
            }
    }
    QRectF RectS(Record& r) {  // stored bottom, right, top, left
        const double b = r.I16(), rt = r.I16(), t = r.I16(), l = r.I16();
        return QRectF(QPointF(l, t), QPointF(rt, b));
    }
    QPointF PointSyx(Record& r) {  // stored y, x
        const double y = r.I16();
        return QPointF(r.I16(), y);
    }

    // The counterpart of Emf for Windows metafiles, with the same meaning of the result. Values
    // are mostly 16-bit, and many records store their parameters last to first, so y comes before
    // x and height before width.
    bool Wmf(std::uint16_t function, Record& r) {
        switch (function) {
            case 0x0000: return false;
            case 0x0103: return true;  // the frame's mapping onto the destination stays
            case 0x0102: dc_.opaque = r.U16() == 2; return true;
            case 0x0106: dc_.winding = r.U16() == 2; return true;
            case 0x012E: dc_.textAlign = r.U16(); return true;
            case 0x0209: dc_.textColor = ColorRef(r.U32()); return true;
            case 0x0201: dc_.bkColor = ColorRef(r.U32()); return true;
            case 0x020B: dc_.windowOrg = PointSyx(r); return true;
            case 0x020C: {
                const double h = r.I16();
                dc_.windowExt = QSizeF(r.I16(), h);
                return true;
            }
            case 0x020D: case 0x020E: return true;  // the viewport is the destination
            case 0x0214: dc_.position = PointSyx(r); return true;
            case 0x0213: LineTo(PointSyx(r)); return true;
            case 0x0324: case 0x0325: {
                const std::uint16_t n = r.U16();
                const QPolygonF poly = Points(r, n, true);
                if (function == 0x0324) Polygon(poly);
                else Polyline(poly);
                return true;
            }
            case 0x0538: {
                const std::uint16_t polys = r.U16();
                std::vector<std::uint16_t> counts;
                // Makes sure that the whole list of counts is there before any is stored. Points
                // checks the coordinates of each polygon in turn.
                r.Need(static_cast<std::size_t>(polys) * 2);
                for (std::uint16_t i = 0; i < polys; ++i) counts.push_back(r.U16());
                std::vector<QPolygonF> all;
                for (std::uint16_t c : counts) all.push_back(Points(r, c, true));
                PolyPolygon(all);
                return true;
            }
            case 0x041B: Rect(RectS(r)); return true;
            case 0x0418: Ellipse(RectS(r)); return true;
            case 0x061C: {
                const double h = r.I16(), w = r.I16();
                RoundRect(RectS(r), w, h);
                return true;
            }
            case 0x0817: case 0x0830: case 0x081A: {
                // The end radial is stored before the start, so the names are in reading order and
                // are swapped again in the call.
                const QPointF end = PointSyx(r), start = PointSyx(r);
                ArcShape(RectS(r), start, end, function == 0x0817 ? 0 : function == 0x0830 ? 1 : 2);
                return true;
            }
            case 0x012D: {
                const std::uint16_t index = r.U16();
                const auto it = objects_.find(index);
                // Selecting a slot that holds nothing ends the picture, as in the enhanced format.
                if (it == objects_.end()) return false;
                Select(it->second);
                return true;
            }
            case 0x01F0: objects_.erase(r.U16()); return true;
            case 0x02FA: {
                PenSpec pen;
                pen.style = r.U16() & 0xF;
                pen.width = r.I16();
                // The unused y part of the width, read to reach the colour.
                r.I16();
                pen.color = ColorRef(r.U32());
                AddWmfObject(pen);
                return true;
            }
            case 0x02FC: {
                BrushSpec brush;
                brush.style = r.U16();
                brush.color = ColorRef(r.U32());
                brush.hatch = r.U16();
                AddWmfObject(brush);
                return true;
            }
            case 0x02FB: {
                FontSpec font;
                font.height = r.I16();
                // Skips three 16-bit fields: character width and two angles.
                r.Seek(r.Pos() + 6);
                font.weight = r.I16();
                // Two one-byte flags share this word, italic in the low byte and underline in the
                // high one. The next word holds strike-out in its low byte.
                const std::uint16_t italicUnderline = r.U16();
                font.italic = (italicUnderline & 0xFF) != 0;
                font.underline = (italicUnderline >> 8) != 0;
                font.strikeOut = (r.U16() & 0xFF) != 0;
                r.Seek(r.Pos() + 4);
                // The name may be cut short by the record's end, so fewer than 32 bytes are
                // accepted. Were the position already past the end, the subtraction would wrap,
                // min would pick 32, and Bytes would end the picture.
                std::string face = r.Bytes(r.Pos(), std::min<std::size_t>(32, r.Size() - r.Pos()));
                face = face.substr(0, face.find('\0'));
                font.face = ToQString(face);
                AddWmfObject(font);
                return true;
            }
            // Kinds of object that are not drawn with still have to take a slot, or every later
            // index would be off by one. Selecting such a placeholder leaves the state alone.
            case 0x00F7: case 0x0142: case 0x01F9: case 0x06FF: AddWmfObject(std::monostate{}); return true;
            case 0x0521: {
                const std::uint16_t n = r.U16();
                const std::string text = r.Bytes(r.Pos(), n);
                // The text is padded to a whole word: 5 characters take 6 bytes, 6 take 6. The
                // position follows the padding.
                r.Seek(r.Pos() + ((n + 1u) & ~1u));
                Text(PointSyx(r), ToQString(text));
                return true;
            }
            case 0x0A32: {
                const QPointF at = PointSyx(r);
                const std::uint16_t n = r.U16(), options = r.U16();
                // The rectangle is there only when one of these two option bits is set; skipping
                // it without them would lose the first 8 bytes of text.
                if ((options & 0x6) != 0) r.Seek(r.Pos() + 8);  // clipping or opaque rectangle
                Text(at, ToQString(r.Bytes(r.Pos(), n)));
                return true;
            }
            case 0x001E: saved_.push_back(dc_); return true;
            case 0x0127: Restore(r.I16()); return true;
            case 0x0F43: {  // StretchDIB
                r.U32();  // raster operation
                r.U16();  // usage
                const int cys = r.I16(), cxs = r.I16(), ys = r.I16(), xs = r.I16();
                const double cy = r.I16(), cx = r.I16(), y = r.I16(), x = r.I16();
                // The bitmap has no stated size: it is whatever remains of the record.
                Dib(r.Bytes(r.Pos(), r.Size() - r.Pos()), QRectF(x, y, cx, cy), SourceRect{xs, ys, cxs, cys});
                return true;
            }
            case 0x0B41: case 0x0940: {  // DIB stretch and bit blits
                r.U32();
                int cys = 0, cxs = 0;
                // Only the stretching record stores a source size. The plain one takes the
                // destination's size further down, once that has been read.
                if (function == 0x0B41) {
                    cys = r.I16();
                    cxs = r.I16();
                }
                const int ys = r.I16(), xs = r.I16();
                const double cy = r.I16(), cx = r.I16(), y = r.I16(), x = r.I16();
                if (function == 0x0940) {
                    cxs = static_cast<int>(cx);
                    cys = static_cast<int>(cy);
                }
                Dib(r.Bytes(r.Pos(), r.Size() - r.Pos()), QRectF(x, y, cx, cy), SourceRect{xs, ys, cxs, cys});
                return true;
            }
            default: return true;
        }
    }

    QPainter& p_;
    QTransform deviceToDest_;
    bool enhanced_;
    double unitsPerPixel_;
    DcState dc_;
    // Snapshots in the order they were saved, the latest at the back; Restore shortens the list.
    std::vector<DcState> saved_;
    // Objects by index. Enhanced records name the index and may overwrite an entry, while Windows
    // metafile records go through AddWmfObject.
    std::map<std::uint32_t, GdiObject> objects_;

};

}  // namespace

// Takes over the bytes and tries the enhanced header first, then the placeable one. Data that
// matches neither raises EInvalidGraphic; an enhanced file shorter than its stated length raises
// EReadError.
void TMetafile::LoadFromBytes(std::string bytes) {
    data_ = std::move(bytes);
    const std::size_t n = data_.size();
    ByteReader in(data_);
    // The fields read below end at byte 88, with the device size in millimetres as the last pair.
    if (n >= 88) {
        in.Seek(0);
        const std::uint32_t type = in.U32();
        in.Seek(40);
        if (type == 1 && in.U32() == kEmfSignature) {
            in.U32();  // version
            const std::uint32_t total = in.U32();
            if (total > n) throw EReadError(SReadError);
            in.Seek(24);
            const double fl = in.I32(), ft = in.I32(), fr = in.I32(), fb = in.I32();
            in.Seek(72);
            const double devW = in.I32(), devH = in.I32(), mmW = in.I32(), mmH = in.I32();
            // The frame (0.01 mm) in pixels of the reference device, and at 96 pixels an inch.
            const double px = (devW > 0 && mmW > 0) ? devW / (mmW * 100.0) : 96.0 / 2540.0;
            const double py = (devH > 0 && mmH > 0) ? devH / (mmH * 100.0) : 96.0 / 2540.0;
            // The records draw in the reference device's pixels, so the frame is kept in the same
            // unit. A device of 1920 pixels over 508 mm has 1920 / 50800 pixels per 0.01 mm, and a
            // frame edge at 2540 lands at 96.
            frameLeft_ = fl * px;
            frameTop_ = ft * py;
            frameRight_ = fr * px;
            frameBottom_ = fb * py;
            // The picture's size does not depend on the reference device: a frame 5080 wide, two
            // inches, gives 192 pixels. The clamp makes an inverted frame 0 and keeps the rounded
            // value within an int.
            width_ = static_cast<int>(std::lround(std::clamp((fr - fl) * 96.0 / 2540.0, 0.0, 65535.0)));
            height_ = static_cast<int>(std::lround(std::clamp((fb - ft) * 96.0 / 2540.0, 0.0, 65535.0)));
            enhanced_ = true;
            // Cuts off what follows the stated length, so that it is not played as records.
            data_.resize(total);
            return;
        }
    }
    if (n >= 22) {
        in.Seek(0);
        if (in.U32() == kPlaceableKey) {
            in.Seek(0);
            std::uint16_t sum = 0;
            // The checksum is the XOR of the ten 16-bit words before it, and the eleventh must
            // equal it. On a mismatch the file is refused below.
            for (int i = 0; i < 10; ++i) sum ^= in.U16();
            if (sum == in.U16()) {
                in.Seek(6);
                frameLeft_ = in.I16();
                frameTop_ = in.I16();
                frameRight_ = in.I16();
                frameBottom_ = in.I16();
                unitsPerInch_ = in.U16();
                const double inch = unitsPerInch_ != 0 ? unitsPerInch_ : 1440;
                // The frame may run right to left, so only its extent counts here; the signed
                // edges are kept for drawing. An extent of 2880 at 1440 units an inch gives 192
                // pixels.
                width_ = static_cast<int>(std::lround(std::abs(frameRight_ - frameLeft_) * 96.0 / inch));
                height_ = static_cast<int>(std::lround(std::abs(frameBottom_ - frameTop_) * 96.0 / inch));
                enhanced_ = false;
                return;
            }
        }
    }
    Invalid();
}

// Without stretch the picture takes its own size from the top left corner of dest. An empty target
// or a graphic with no data draws nothing.
void TMetafile::Draw(QImage& surface, const TRect& dest, bool stretch) {
    TRect target = dest;
    if (!stretch) {
        target.Right = dest.Left + width_;
        target.Bottom = dest.Top + height_;
    }
    const double w = target.Right - target.Left, h = target.Bottom - target.Top;
    if (w <= 0 || h <= 0 || data_.empty()) return;
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Records may draw outside the frame, and the clip keeps them off the rest of the surface.
    painter.setClipRect(QRect(target.Left, target.Top, static_cast<int>(w), static_cast<int>(h)));
    if (enhanced_) {
        const double fw = frameRight_ - frameLeft_, fh = frameBottom_ - frameTop_;
        if (fw == 0 || fh == 0) return;
        // Moves the frame's corner to zero, scales, then moves to the target. With a frame from
        // 100 to 300, a target 400 wide at left 10 and x = 150, this gives 50, then 100, then 110.
        const QTransform toDest = QTransform::fromTranslate(-frameLeft_, -frameTop_) * QTransform::fromScale(w / fw, h / fh) *
                                  QTransform::fromTranslate(target.Left, target.Top);
        Player(painter, toDest, true, 1).PlayEmf(data_);
    } else {
        const double inch = unitsPerInch_ != 0 ? unitsPerInch_ : 1440;
        Player player(painter, QTransform::fromTranslate(target.Left, target.Top), false, inch / 96.0);
        // The window takes signed extents, so a frame stored right to left or bottom to top is
        // still mapped onto the target with its edges in the stored order.
        player.SetWmfFrame(QPointF(frameLeft_, frameTop_), QSizeF(frameRight_ - frameLeft_, frameBottom_ - frameTop_), QSizeF(w, h));
        // The placeable header takes 22 bytes, and the standard header follows it.
        player.PlayWmf(data_, 22);
    }
}

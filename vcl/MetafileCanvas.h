// SPDX-License-Identifier: MIT
#pragma once
// What the enhanced and the Windows metafile players share: reading a record's bytes, the
// drawing state (pens, brushes, fonts, mapping, saved states, the object table) and the
// drawing itself, without anti-aliasing, into a painter.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

// Playing a metafile takes time in proportion to its size: past any of these the rest of the
// picture is not drawn (or, for saved states, a save is ignored and the drawing goes on).
inline constexpr std::size_t kMaxSavedStates = 1024;
// A clip of more rectangles than this stands as its bounding rectangle, so that combining and
// applying clips costs no more than a fixed amount per record.
inline constexpr int kMaxClipRects = 1024;
inline constexpr std::size_t kMaxPointsPerCall = 16'384;
inline constexpr std::size_t kMaxPointsPerPicture = 262'144;
inline constexpr std::size_t kMaxTextPerCall = 4'096;      // characters
inline constexpr std::size_t kMaxTextPerPicture = 65'536;  // characters
inline constexpr std::uint32_t kMaxWindowsObjects = 65'535;  // a 16-bit index selects them
// Drawing work, in pixels a shape covers within the surface plus, for each edge of a path or
// line, 128 for every row of the surface it spans (what rasterising an edge costs, measured
// against filling): at most this much, and this many times the surface's pixels on a larger
// surface. About a second of drawing at most, whatever the file.
inline constexpr double kMaxDrawingWork = double(1 << 29);
inline constexpr double kMaxDrawingWorkPerPixel = 8;

// Ends the picture: a record that does not fit the file, counts that do not fit the record, or
// work past the limits above.
struct EndOfPicture {};

// A record's bytes; every read stays inside them. Little-endian, as both formats store them.
class MetafileRecord {
public:
    MetafileRecord(const std::string& data, std::size_t start, std::size_t size) : data_(data), start_(start), size_(size) {}
    std::size_t Size() const { return size_; }
    std::size_t Pos() const { return pos_; }
    void Seek(std::size_t pos) { pos_ = pos; }
    void Skip(std::size_t n) {
        Need(n);
        pos_ += n;
    }
    void Need(std::size_t n) const {
        if (pos_ > size_ || n > size_ - pos_) throw EndOfPicture{};
    }
    std::uint32_t U32();
    std::uint16_t U16();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    float F32();  // not finite: 0
    std::string Bytes(std::size_t at, std::size_t n) const;
    // The formats' compound values.
    QRectF RectL();     // left, top, right, bottom as 32-bit values
    QRectF RectS();     // bottom, right, top, left as 16-bit values
    QPointF PointL();   // x, y as 32-bit values
    QPointF PointS();   // x, y as 16-bit values
    QPointF PointYX();  // y, x as 16-bit values
    QSizeF SizeL();     // width, height as 32-bit values
    QTransform Xform();
    QPolygonF Points(std::uint32_t count, bool small);

private:
    std::uint32_t Byte(std::size_t at) const { return static_cast<unsigned char>(data_[start_ + at]); }
    const std::string& data_;
    std::size_t start_, size_, pos_ = 0;
};

QColor ColorRef(std::uint32_t c);

struct PenSpec {
    int style = 0;  // PS_SOLID 0, PS_DASH 1, PS_DOT 2, PS_DASHDOT 3, PS_DASHDOTDOT 4, PS_NULL 5, PS_INSIDEFRAME 6
    double width = 1;
    QColor color = Qt::black;
};

struct BrushSpec {
    int style = 0;  // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2, BS_PATTERN 3 (a bitmap)
    int hatch = 0;
    QColor color = Qt::white;
    // BS_PATTERN: the bitmap, tiled on the surface's pixels. A monochrome brush keeps its two
    // indices (Indexed8) and takes the text and background colours when it fills.
    QImage pattern;
    bool mono = false;
};

struct FontSpec {
    double height = 0;  // below 0: the characters' height; above: the cell's, leading included
    double escapement = 0;  // tenths of a degree, counter-clockwise from the x axis
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    QString face;
};

using GdiObject = std::variant<std::monostate, PenSpec, BrushSpec, FontSpec>;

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
    QSizeF windowExt{1, 1}, viewportExt{1, 1};
    QTransform world;
    QPointF position{0, 0};
    // Where drawing may go, on the surface; none: everywhere. The meta region limits it too.
    std::optional<QRegion> clip, metaClip;
};

// How a region combines with the clip (the formats' RGN_ modes).
enum class ClipMode { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

// Objects by index: an enhanced metafile names each one's index, a Windows metafile's new
// object takes the lowest free one.
class ObjectTable {
public:
    void Put(std::uint32_t index, const GdiObject& object) { objects_[index] = object; }
    void PutInLowestFree(const GdiObject& object);
    const GdiObject* Find(std::uint32_t index) const;
    void Delete(std::uint32_t index);

private:
    std::map<std::uint32_t, GdiObject> objects_;
    std::set<std::uint32_t> freed_;  // free indices below end_
    std::uint32_t end_ = 0;          // every index from here on is free
};

enum class ArcKind { Arc, Chord, Pie };

// The rectangle of an ExtTextOut record: filled with the background colour first when opaque
// (whatever the background mode), and the text kept inside it when clipped.
struct MetafileTextBox {
    QRectF rect;
    bool opaque = false, clipped = false;
};

class MetafileCanvas {
public:
    MetafileCanvas(QPainter& painter, const QTransform& deviceToDest, bool enhanced, double unitsPerPixel)
        : p_(painter), base_(painter.hasClipping() ? painter.clipBoundingRect() : QRectF(0, 0, painter.device()->width(), painter.device()->height())),
          deviceToDest_(deviceToDest), enhanced_(enhanced), unitsPerPixel_(unitsPerPixel) {}

    DcState& Dc() { return dc_; }
    // The metric mapping modes map through the reference device: so many pixels a millimetre.
    void SetDevicePixelsPerMm(const QSizeF& perMm) { pixelsPerMm_ = perMm; }
    ObjectTable& Objects() { return objects_; }
    void Select(const GdiObject& object);
    void Save();
    // A saved state: negative counts back from the latest, positive names one from the first.
    void Restore(std::int64_t n);

    void Polygon(const QPolygonF& poly);
    void PolyPolygon(const std::vector<QPolygonF>& polys);
    void Polyline(const QPolygonF& poly);
    void LineTo(const QPointF& to);
    void Rect(const QRectF& r);
    void RoundRect(const QRectF& r, double w, double h);
    void Ellipse(const QRectF& r);
    // Counter-clockwise from the start radial to the end radial.
    void ArcShape(const QRectF& box, const QPointF& start, const QPointF& end, ArcKind kind);
    // `advances`, when there is one for each character, place the characters one after another
    // in logical units, as the file recorded them.
    using TextBox = MetafileTextBox;
    void Text(const QPointF& at, const QString& text, const std::vector<double>& advances = {}, const TextBox& box = {});
    // One pixel of the device in `colour` at a logical point.
    void Pixel(const QPointF& at, const QColor& colour);
    // Cubic Bézier curves: a start point, then three points a curve.
    void PolyBezier(const QPolygonF& points);

    // Paths: between BeginPath and EndPath what would be drawn is gathered instead.
    void BeginPath();
    void EndPath() { pathOpen_ = false; }
    void AbortPath();
    void CloseFigure();
    void MoveTo(const QPointF& to);
    void DrawPath(bool stroke, bool fill);

    // Clipping, in logical units for rectangles and offsets, in device units for regions.
    void IntersectClipRect(const QRectF& r);
    void ExcludeClipRect(const QRectF& r);
    void OffsetClip(const QPointF& by);
    void SelectClipRegion(const std::vector<QRectF>& deviceRects, ClipMode mode);
    void SelectClipPath(ClipMode mode);
    void SetMetaRegion();

    struct SourceRect {
        long long x, y, w, h;
    };
    // How a bitmap meets what is drawn: by a raster operation (a ternary code; copying when it
    // is none of the common ones), blended (AlphaBlend: a constant opacity, and the bitmap's own
    // premultiplied alpha when it has 32 bits a pixel), or with one colour left out
    // (TransparentBlt).
    struct DibBlend {
        std::uint32_t rop = kSourceCopy;
        int constantAlpha = -1;  // 0 to 255 when blended
        bool sourceAlpha = false;
        std::optional<QRgb> transparent;
    };
    // A DIB (header and bits) stretched over `dest`; one that cannot be read draws nothing.
    void Dib(const std::string& dib, const QRectF& dest, const SourceRect& src, const DibBlend& how);
    void Dib(const std::string& dib, const QRectF& dest, const SourceRect& src, std::uint32_t rop = kSourceCopy) {
        DibBlend how;
        how.rop = rop;
        Dib(dib, dest, src, how);
    }
    // A pattern brush of a DIB (its header, colour table and bits). A monochrome one is a bitmap
    // of one bit a pixel whose table is not used (and often left out): it fills with the text
    // colour for 0 and the background colour for 1. A DIB that cannot be read gives a solid brush
    // of the background colour.
    BrushSpec PatternBrush(const std::string& info, const std::string& bits, bool mono);
    // A blit without a bitmap: the brush, black, white or the inverse of what is there over
    // `dest`, by the raster operation `rop`.
    void PatternBlit(const QRectF& dest, std::uint32_t rop);
    static constexpr std::uint32_t kSourceCopy = 0x00CC0020;

    // The work budget of the limits above; EndOfPicture when a call would pass it.
    void SpendPoints(std::size_t points);
    void SpendText(std::size_t characters);
    // Drawing within `deviceBounds` with `edges` edges.
    void SpendDrawing(const QRectF& deviceBounds, std::size_t edges);

private:
    QTransform PageToDevice() const;
    QTransform Full() const { return dc_.world * PageToDevice() * deviceToDest_; }
    double Scale() const;
    static bool Sane(const QPolygonF& poly);
    void ApplyPen();
    void ApplyBrush();
    void Shape(const QPainterPath& logical, bool fill);
    // The clip onto the painter before anything is drawn; false when nothing can show.
    bool UseClip();
    QRegion Whole() const;
    void Combine(const QRegion& region, ClipMode mode);
    // A shape on the surface as whole pixels, for clipping.
    QRegion Pixels(const QPainterPath& shape) const;

    QPainter& p_;
    QRectF base_;  // the destination: the painter's own clip when the canvas was made
    QPainterPath path_;  // gathered on the surface between BeginPath and EndPath
    bool pathOpen_ = false;
    QTransform deviceToDest_;
    bool enhanced_;
    double unitsPerPixel_;
    QSizeF pixelsPerMm_{96.0 / 25.4, 96.0 / 25.4};
    DcState dc_;
    std::vector<DcState> saved_;
    ObjectTable objects_;
    std::size_t points_ = 0;
    std::size_t text_ = 0;
    double work_ = 0;
};

// The two players: each walks its format's records in order and draws them on the canvas.
// An unknown record is skipped; one that does not fit the file ends the picture.
void PlayEnhancedMetafile(MetafileCanvas& canvas, const std::string& data);
void PlayWindowsMetafile(MetafileCanvas& canvas, const std::string& data, std::size_t start);

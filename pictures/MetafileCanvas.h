// SPDX-License-Identifier: MIT
#pragma once
// What the enhanced and the Windows metafile players share: the drawing state with its limits
// and the drawing itself, without anti-aliasing (text smoothed where its font asks), into a
// painter. Its parts live apart by concern, each with the records that act on it
// (MetafilePlay.h): MetafileCanvas.cpp (objects, saved states, what drawing costs),
// MetafileShapes.cpp (shapes, and filling and stroking the path), MetafileClip.cpp,
// MetafileText.cpp and MetafileBitmaps.cpp (with MetafileDib.cpp). The concerns with state of
// their own are types of their own, which the canvas hands only what they need: the mapping
// (MetafileMapping.h), the path being built (MetafilePath.h), the clip (MetafileClip.h), the
// fonts (MetafileFonts.h, with the faces' rasters, GlyphRaster.h); the pen and brush as the
// toolkit draws with them (MetafilePens.h) and the system's raster rules (RasterRules.h) are
// values and free functions.
#include "BitmapReader.h"
#include "DecodedJpegs.h"
#include "MetafileClip.h"
#include "MetafileFonts.h"
#include "MetafileLimits.h"
#include "MetafileMapping.h"
#include "MetafilePath.h"
#include "MetafilePens.h"
#include "MetafileRecord.h"
#include "MetafileState.h"
#include "RasterRules.h"
#include "WorkMeter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class ArcKind { Arc, Chord, Pie };

// Where a record's bitmap lies in the file's bytes: its header with the colour table, and its
// bits, where the record puts them (or, in a Windows metafile, right after the colour table).
struct DibRef {
    const std::string* bytes = nullptr;
    DibPlace place;
    bool bitsFollowTable = false;
};

// The rectangle of an ExtTextOut record: filled with the background colour first when opaque
// (whatever the background mode), and the text kept inside it when clipped.
struct MetafileTextBox {
    QRectF rect;
    bool opaque = false, clipped = false;
    // The text holds glyph numbers of the selected font (ETO_GLYPH_INDEX), not characters.
    bool glyphIndices = false;
};

class MetafileCanvas {
public:
    MetafileCanvas(QPainter& painter, const QTransform& deviceToDest, bool enhanced, double unitsPerPixel, WorkMeter& meter)
        : p_(painter), mapping_(deviceToDest, enhanced, unitsPerPixel), meter_(meter) {}
    WorkMeter& Meter() { return meter_; }

    DcState& Dc() { return dc_; }
    // The metric mapping modes map through the reference device: so many pixels a millimetre.
    void SetDevicePixelsPerMm(const QSizeF& perMm) { mapping_.SetDevicePixelsPerMm(perMm); }
    // The system shows a Windows metafile by converting it to an enhanced one on the screen, which
    // records the advance of every character it lays out there: text the file gives no advances
    // is spaced as that screen spaced it. `perPixel` is the screen's pixels to one of the surface.
    // Only where the file sets its window: one that never does has its units taken for the
    // screen's pixels there, where the player spreads its frame over the whole area instead.
    void SetConversionScreen(const QSizeF& perPixel) { conversionScreen_ = perPixel; }
    void WindowSetByFile() { windowSetByFile_ = true; }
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
    // in logical units, as the file recorded them. The escapement turns the text in logical
    // space: under a mapping that mirrors one axis it turns the other way on the surface.
    using TextBox = MetafileTextBox;
    void Text(const QPointF& at, const QString& text, const std::vector<double>& advances = {}, const TextBox& box = {});
    // One pixel of the device in `colour` at a logical point.
    void Pixel(const QPointF& at, const QColor& colour);
    // Cubic Bézier curves: a start point, then three points a curve.
    void PolyBezier(const QPolygonF& points);

    // Paths: between BeginPath and EndPath what would be drawn is gathered instead.
    MetafilePath& Path() { return path_; }
    // The current position; in an open path, a new figure there.
    void MoveTo(const QPointF& to);
    // The path taken out and filled, stroked or both.
    void DrawPath(bool stroke, bool fill);

    // Clipping, in logical units for rectangles and offsets, in device units for regions.
    void IntersectClipRect(const QRectF& r);
    void ExcludeClipRect(const QRectF& r);
    void OffsetClip(const QPointF& by);
    void SelectClipRegion(const std::vector<QRectF>& deviceRects, ClipMode mode);
    void SelectClipPath(ClipMode mode);
    void SetMetaRegion();

    // The part of the bitmap a blit takes. BitBlt, StretchBlt, AlphaBlend and TransparentBlt
    // give its upper-left corner in the source device context; StretchDIBits and
    // SetDIBitsToDevice count in the DIB's own rows (from the bottom of a bottom-up DIB).
    struct SourceRect {
        long long x, y, w, h;
        bool dibRows = false;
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
    // A DIB stretched over `dest`; one that cannot be read draws nothing. Decoding it costs
    // drawing work for every pixel it has.
    void Dib(const DibRef& dib, const QRectF& dest, const SourceRect& src, const DibBlend& how);
    void Dib(const DibRef& dib, const QRectF& dest, const SourceRect& src, std::uint32_t rop = kSourceCopy) {
        DibBlend how;
        how.rop = rop;
        Dib(dib, dest, src, how);
    }
    // A pattern brush of a DIB. A monochrome one is a bitmap of one bit a pixel whose table is
    // not used (and often left out): it fills with the text colour for 0 and the background
    // colour for 1. A DIB that cannot be read, or larger than a pattern is (as its header says,
    // before it is decoded), gives a solid brush of the background colour.
    BrushSpec PatternBrush(const DibRef& dib, bool mono);
    // A blit without a bitmap: the brush, black, white or the inverse of what is there over
    // `dest`, by the raster operation `rop`.
    void PatternBlit(const QRectF& dest, std::uint32_t rop);
    static constexpr std::uint32_t kSourceCopy = 0x00CC0020;

    // The limits of MetafileLimits.h; EndOfPicture when a call would pass them.
    void SpendPoints(std::size_t points);
    void SpendText(std::size_t characters);
    // The meter: drawing within `deviceBounds` with `edges` edges. WorkSpent when it is spent.
    void SpendDrawing(const QRectF& deviceBounds, std::size_t edges);

private:
    void Spend(double work) { meter_.Charge(work); }
    QRectF SurfaceBounds() const;
    QTransform Full() const { return mapping_.Full(dc_); }
    // The selected pen as it lands on the surface (MetafilePens.h).
    PenOnSurface Pen() const {
        const QTransform t = Full();
        return PenOnSurface(dc_.pen, std::hypot(t.m11(), t.m12()), dc_.miterLimit);
    }
    // Draws a line through `surface` (closed: back to its start) with the cosmetic pen, by the
    // raster operation.
    void CosmeticPolyline(const QPolygonF& surface, bool closed);
    // The binary raster operation onto the painter (its state saved by the caller); false when
    // it draws nothing (R2_NOP).
    bool UseRop2();
    void DrawDib(const DibRef& dib, const QRectF& target, const SourceRect& src, const DibBlend& how);
    void Shape(const QPainterPath& logical, bool fill);
    // How long a logical unit along the current font's baseline is where `t` maps logical space.
    double UnitAlongBaseline(const QTransform& t) const;
    // The whole pixels of the current font's height where logical space maps to the surface by `t`.
    int FontPixels(const QTransform& t);
    // The advances, in logical units, that the conversion to an enhanced metafile records for
    // `text` in the current font (SetConversionScreen).
    std::vector<double> ConvertedAdvances(const QTransform& t, const QString& text);
    // A piece of text laid out in the font's own pixels: where it starts against its origin,
    // how wide it is, and how the font's lengths map onto the surface.
    struct TextLayout {
        MadeFont* made = nullptr;
        double height = 0, stretch = 1;
        double unit = 1;              // a recorded advance's logical unit, in the font's pixels
        bool placed = false;          // every character has its recorded advance
        bool drawn = true;            // glyph numbers have a face to come from
        double width = 0, x = 0, y = 0;
        std::vector<double> pens;     // where each placed character starts, in whole pixels
        bool rastered = false;        // drawn from the font's raster, glyph by glyph at `pens`
        double ascent = 0, descent = 0;
        QTransform onSurface;
    };
    TextLayout LayText(const QTransform& t, const QPointF& origin, const QString& text, const std::vector<double>& advances,
                       const TextBox& box);
    // The outlines of the characters, in the text's own lengths, paid for.
    QPainterPath TextOutlines(const TextLayout& l, const QString& text, const std::vector<double>& advances, const TextBox& box);
    void DrawText(const TextLayout& l, const QString& text, const std::vector<double>& advances, const TextBox& box,
                  const QRectF& boxOnSurface, bool boxSane);
    void DrawRastered(const TextLayout& l, const QString& text);

    QPainter& p_;
    MetafileMapping mapping_;
    QSizeF conversionScreen_;
    bool windowSetByFile_ = false;
    DcState dc_;
    std::vector<DcState> saved_;
    ObjectTable objects_;
    std::size_t points_ = 0;
    std::size_t text_ = 0;
    WorkMeter& meter_;
    MetafilePath path_{meter_};  // after the meter they pay
    MetafileClip clip_{p_, meter_};
    MetafileFonts fonts_{meter_};
    DecodedJpegs jpegs_;  // this drawing's, by their bits
};

// The two players (MetafilePlayers.cpp): each walks its format's records in order, by the one
// record loop, and draws them on the canvas. An unknown record is skipped; one that does not
// fit the file ends the picture.
void PlayEnhancedMetafile(MetafileCanvas& canvas, const std::string& data);
void PlayWindowsMetafile(MetafileCanvas& canvas, const std::string& data, std::size_t start);

// SPDX-License-Identifier: MIT
// Text: laid out as the system lays it out, in the fonts of MetafileFonts.h, and drawn from the
// faces' rasters or by the toolkit; and the records of fonts and text.
#include "MetafileCanvas.h"
#include "MetafileGraphic.h"
#include "MetafilePlay.h"
#include "QtText.h"

#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// `from` mixed with `to` by `a` of 255, the two taken to linear light and back (sRGB's curve).
int MixedInLinearLight(int from, int to, int a) {
    static const auto tables = [] {
        std::pair<std::array<float, 256>, std::array<unsigned char, 4097>> t;
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            t.first[static_cast<std::size_t>(v)] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        for (int i = 0; i <= 4096; ++i) {
            const double lin = i / 4096.0, c = lin <= 0.0031308 ? lin * 12.92 : 1.055 * std::pow(lin, 1 / 2.4) - 0.055;
            t.second[static_cast<std::size_t>(i)] = static_cast<unsigned char>(std::clamp(std::lround(c * 255), 0L, 255L));
        }
        return t;
    }();
    const float mixed = tables.first[static_cast<std::size_t>(from)] * static_cast<float>(255 - a) / 255 + tables.first[static_cast<std::size_t>(to)] * static_cast<float>(a) / 255;
    return tables.second[static_cast<std::size_t>(std::lround(std::clamp(mixed, 0.0f, 1.0f) * 4096))];
}

QList<quint32> GlyphIndexes(const QString& text) {
    QList<quint32> indexes;
    indexes.reserve(text.size());
    for (const QChar c : text) indexes.push_back(c.unicode());
    return indexes;
}
}  // namespace

void MetafileCanvas::Text(const QPointF& at, const QString& text, const std::vector<double>& recorded, const TextBox& box) {
    SpendText(static_cast<std::size_t>(text.size()));
    if (!path_.Open() && !clip_.Use(dc_.clip)) return;
    const QTransform t = Full();
    std::vector<double> converted;
    if (recorded.empty() && windowSetByFile_ && !conversionScreen_.isEmpty() && !box.glyphIndices && !text.isEmpty()) converted = ConvertedAdvances(t, text);
    const std::vector<double>& advances = converted.empty() ? recorded : converted;
    const QRectF boxOnSurface = t.mapRect(box.rect.normalized());
    const bool boxSane = Sane(QPolygonF(boxOnSurface));
    if (box.opaque && boxSane && !boxOnSurface.isEmpty() && !path_.Open()) {
        SpendDrawing(boxOnSurface, 4);
        p_.fillRect(boxOnSurface, dc_.bkColor);
    }
    if (text.isEmpty()) return;
    const QPointF exact = t.map((dc_.textAlign & 1) != 0 ? dc_.position : at);  // TA_UPDATECP
    if (!Sane(QPolygonF({exact}))) return;
    const QPointF origin(WholePixel(exact.x()), WholePixel(exact.y()));
    const TextLayout l = LayText(t, origin, text, advances, box);
    const QFontMetricsF& m = *l.made->metrics;
    const double reach = (std::abs(l.width) + m.height()) * std::max(l.stretch, 1.0);
    const QRectF reached(origin.x() - reach, origin.y() - reach, 2 * reach, 2 * reach);
    const bool shows = path_.Open() || clip_.MayShow(reached);
    if (shows) SpendDrawing(reached, static_cast<std::size_t>(text.size()));
    if (!l.drawn || !shows) {
        // Glyph numbers no face could be made for, and text wholly outside the clip, are not
        // drawn at all.
    } else if (path_.Open()) {
        // Text between a path's brackets adds the outlines of its characters to the path.
        path_.Add(l.onSurface.map(TextOutlines(l, text, advances, box)));
    } else {
        DrawText(l, text, advances, box, boxOnSurface, boxSane);
    }
    // With TA_UPDATECP the text began at the current position, which moves on past it (back
    // before it when right-aligned): the next piece of text follows on.
    const std::uint32_t h = dc_.textAlign & 6;
    if ((dc_.textAlign & 1) != 0 && h != 6 && t.isInvertible()) {
        const QPointF end = l.onSurface.map(QPointF(h == 2 ? -l.width : l.width, 0));
        const QPointF moved = t.inverted().map(end);
        if (Sane(QPolygonF({moved}))) dc_.position = moved;
    }
}

double MetafileCanvas::UnitAlongBaseline(const QTransform& t) const {
    // The escapement is counter-clockwise in logical space; a mapping that mirrors one axis
    // turns it clockwise on the surface.
    const double radians = dc_.font.escapement / 10.0 * std::numbers::pi / 180;
    const QPointF baseline(std::cos(radians), (t.determinant() < 0 ? 1 : -1) * std::sin(radians));
    return std::hypot(t.m11() * baseline.x() + t.m21() * baseline.y(), t.m12() * baseline.x() + t.m22() * baseline.y());
}

int MetafileCanvas::FontPixels(const QTransform& t) {
    // The system makes the font at its height on the surface, in whole pixels, the fraction cut
    // off, and draws it at that size. A height of 0 asks for the face's default size; a
    // positive one is a cell height, the characters that much smaller as the face's leading
    // takes.
    if (dc_.font.height == 0) return 13;
    const double across = std::hypot(t.m21(), t.m22());
    // In single precision, as the system's mapping is: a height that maps to 6 exactly there
    // may come out a hair below it, and is then a font of 5.
    float height = static_cast<float>(std::min(std::abs(static_cast<double>(dc_.font.height)), 1e7)) * static_cast<float>(std::min(across, 1e7));
    if (dc_.font.height > 0) {
        const QFontMetricsF& probe = *fonts_.For(dc_.font, 100).metrics;
        if (probe.height() > 0) height = static_cast<float>(height * 100 / probe.height());
    }
    return static_cast<int>(std::clamp(std::floor(height), 1.0f, 2000.0f));
}

std::vector<double> MetafileCanvas::ConvertedAdvances(const QTransform& t, const QString& text) {
    // The screen maps logical space as the surface does, at its own scale; the font made there
    // lays the characters out in whole pixels, and each advance goes back to whole logical units.
    const QTransform screen = t * QTransform::fromScale(conversionScreen_.width(), conversionScreen_.height());
    const double unit = UnitAlongBaseline(screen);
    std::vector<double> advances;
    if (!(unit > 1e-9) || !std::isfinite(unit)) return advances;
    MadeFont& made = fonts_.For(dc_.font, FontPixels(screen));
    const bool rastered = made.raster && fonts_.RasterReady(made, text);
    advances.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const double pixels = rastered ? made.raster->For(c.unicode(), made.smoothed).advance : std::round(made.metrics->horizontalAdvance(c));
        advances.push_back(std::round(pixels / unit));
    }
    return advances;
}

MetafileCanvas::TextLayout MetafileCanvas::LayText(const QTransform& t, const QPointF& origin, const QString& text,
                                                   const std::vector<double>& advances, const TextBox& box) {
    TextLayout l;
    // A font of no width (lfWidth 0) keeps the face's own width however the picture stretches:
    // the letters spread or overlap where the file placed them. A font of a width has characters
    // that wide on average, in logical units: they stretch with the picture along the baseline,
    // turned text as well.
    const double along = std::hypot(t.m11(), t.m12());
    const int pixels = FontPixels(t);
    l.height = pixels;
    l.made = &fonts_.For(dc_.font, pixels);
    MadeFont& made = *l.made;
    p_.setFont(made.font);
    const QFontMetricsF& m = *made.metrics;
    if (dc_.font.width != 0 && m.averageCharWidth() > 0)
        l.stretch = std::clamp(std::abs(dc_.font.width) * along / m.averageCharWidth(), 1.0 / 64, 64.0);
    l.ascent = made.raster ? made.raster->Ascent() : m.ascent();
    l.descent = made.raster ? made.raster->Descent() : m.descent();
    // Glyph numbers are drawn from the face the font was matched to, as the system draws them:
    // the face the file names where it is here, else the substitute's glyphs at those numbers.
    if (box.glyphIndices) fonts_.LookUpGlyphs(made);
    const QRawFont& glyphFace = made.glyphFace;
    l.drawn = !box.glyphIndices || glyphFace.isValid();
    // From the text's own lengths to the surface: on the surface's axes the stretch, the text
    // turning in logical space first. The escapement is counter-clockwise in logical space; a
    // mapping that mirrors one axis turns it clockwise on the surface (rotated axis labels of
    // charts drawn with logical y growing upwards), and the letters follow their baseline.
    const double turn = (t.determinant() < 0 ? 1 : -1) * dc_.font.escapement / 10.0;
    const QTransform shape = QTransform().rotate(turn) * QTransform::fromScale(l.stretch, 1);
    // Recorded advances, in logical units along the baseline: on the surface each is as long as
    // the mapping makes a logical unit in the baseline's direction, whatever the vertical scale
    // and the font's own width, which shape the letters only. Below they are in the font's
    // pixels, which `shape` takes to the surface.
    const QPointF fontPixel = shape.map(QPointF(1, 0));
    l.unit = UnitAlongBaseline(t) / std::max(std::hypot(fontPixel.x(), fontPixel.y()), 1e-9);
    l.placed = advances.size() == static_cast<std::size_t>(text.size());
    // Text along the surface's rows is drawn glyph by glyph from the face's raster, each where
    // its advance (recorded, or the face's own in whole pixels) brings it.
    l.rastered = made.raster && turn == 0 && l.stretch == 1 && !box.glyphIndices && fonts_.RasterReady(made, text);
    std::vector<int> own;
    if (l.rastered && !l.placed) {
        for (const QChar c : text) own.push_back(made.raster->For(c.unicode(), made.smoothed).advance);
        for (int a : own) l.width += a;
    } else if (l.placed) {
        for (double a : advances) l.width += a * l.unit;
    } else if (box.glyphIndices) {
        if (glyphFace.isValid())
            for (const QPointF& a : glyphFace.advancesForGlyphIndexes(GlyphIndexes(text))) l.width += a.x();
    } else {
        l.width = m.horizontalAdvance(text);
    }
    // The system places text on whole pixels: the reference point (rounded by the caller), the
    // start against it, and each character where its recorded advances bring it.
    const std::uint32_t h = dc_.textAlign & 6, v = dc_.textAlign & 24;
    if (h == 6) l.x -= std::floor(l.width / 2);  // TA_CENTER: half the width, the odd pixel to the right
    else if (h == 2) l.x -= WholePixel(l.width); // TA_RIGHT
    if (l.placed) {
        l.pens.reserve(advances.size());
        double run = 0;
        for (double a : advances) {
            l.pens.push_back(l.x + WholePixel(run * l.unit));
            run += a;
        }
    } else if (l.rastered) {
        double run = l.x;
        for (int a : own) {
            l.pens.push_back(run);
            run += a;
        }
    }
    if (v == 24) l.y += 0;                  // TA_BASELINE
    else if (v == 8) l.y -= l.descent;      // TA_BOTTOM
    else l.y += l.ascent;                   // TA_TOP
    l.onSurface = shape * QTransform::fromTranslate(origin.x(), origin.y());
    return l;
}

QPainterPath MetafileCanvas::TextOutlines(const TextLayout& l, const QString& text, const std::vector<double>& advances,
                                          const TextBox& box) {
    QPainterPath glyphs;
    double pen = l.x;
    if (box.glyphIndices) {
        const QRawFont& glyphFace = l.made->glyphFace;
        const QList<quint32> indexes = GlyphIndexes(text);
        const QList<QPointF> own = glyphFace.advancesForGlyphIndexes(indexes);
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            glyphs.addPath(glyphFace.pathForGlyph(indexes[i]).translated(pen, l.y));
            pen += l.placed ? advances[static_cast<std::size_t>(i)] * l.unit : own[i].x();
        }
    } else if (l.placed) {
        for (qsizetype i = 0; i < text.size(); ++i) glyphs.addText(QPointF(l.pens[static_cast<std::size_t>(i)], l.y), l.made->font, QString(text[i]));
    } else {
        glyphs.addText(QPointF(pen, l.y), l.made->font, text);
    }
    SpendPoints(static_cast<std::size_t>(glyphs.elementCount()));
    SpendFlattening(meter_, glyphs);
    return glyphs;
}

void MetafileCanvas::DrawRastered(const TextLayout& l, const QString& text) {
    GlyphRaster& raster = *l.made->raster;
    const QPointF at = l.onSurface.map(QPointF(0, 0));
    const double baseline = at.y() + l.y;
    const QColor colour = dc_.textColor;
    // Glyphs that would start outside the surface (with room for the largest glyph) show nothing.
    const double room = 4.0 * l.height + 8;
    const QRectF shown = clip_.Destination().adjusted(-room, -room, room, room);
    const auto* surface = p_.device() != nullptr && p_.device()->devType() == QInternal::Image ? static_cast<const QImage*>(p_.device()) : nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const GlyphRaster::Glyph& g = raster.For(text[i].unicode(), l.made->smoothed);
        if (g.width <= 0 || g.rows <= 0) continue;
        const QPointF start(at.x() + l.pens[static_cast<std::size_t>(i)] + g.left, baseline - g.top);
        if (!shown.contains(start)) continue;
        // Each glyph drawn is its pixels' work, however many of them stand in one place.
        Spend(static_cast<double>(g.width) * static_cast<double>(g.rows) * work_cost::kCopiedPixel);
        const QPoint corner(static_cast<int>(start.x()), static_cast<int>(start.y()));
        // The glyph in the text colour, each pixel as covered, over what is there: the system
        // mixes a smoothed edge with it in linear light. The painter keeps the glyph to the clip.
        QImage ink(g.width, g.rows, QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        const QImage under = l.made->smoothed && surface != nullptr ? surface->copy(QRect(corner, ink.size())).convertToFormat(QImage::Format_RGB32) : QImage();
        for (int y = 0; y < g.rows; ++y) {
            auto* row = reinterpret_cast<QRgb*>(ink.scanLine(y));
            const unsigned char* cover = g.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width);
            const auto* there = under.isNull() ? nullptr : reinterpret_cast<const QRgb*>(under.constScanLine(y));
            for (int x = 0; x < g.width; ++x) {
                const int a = cover[x];
                if (a == 0) continue;
                if (a == 255 || there == nullptr) {
                    row[x] = qRgba(colour.red() * a / 255, colour.green() * a / 255, colour.blue() * a / 255, a);
                } else {
                    row[x] = qRgb(MixedInLinearLight(qRed(there[x]), colour.red(), a), MixedInLinearLight(qGreen(there[x]), colour.green(), a),
                                  MixedInLinearLight(qBlue(there[x]), colour.blue(), a));
                }
            }
        }
        p_.drawImage(corner, ink);
    }
    // Underline and strike-out run the text's width, where the face's metrics put them.
    const QRectF run(at.x() + l.x, 0, l.width, 0);
    if (dc_.font.underline) p_.fillRect(QRectF(run.x(), baseline + raster.UnderlineTop(), run.width(), raster.UnderlineRows()) & shown, colour);
    if (dc_.font.strikeOut) p_.fillRect(QRectF(run.x(), baseline - raster.StrikeOutTop(), run.width(), raster.StrikeOutRows()) & shown, colour);
}

void MetafileCanvas::DrawText(const TextLayout& l, const QString& text, const std::vector<double>& advances, const TextBox& box,
                              const QRectF& boxOnSurface, bool boxSane) {
    if (l.rastered) {
        p_.save();
        if (box.clipped && boxSane) clip_.ClipTextBox(boxOnSurface);
        if (dc_.opaque) {
            const QPointF at = l.onSurface.map(QPointF(0, 0));
            p_.fillRect(QRectF(at.x() + l.x, at.y() + l.y - l.ascent, l.width, l.ascent + l.descent) & clip_.Destination(), dc_.bkColor);
        }
        DrawRastered(l, text);
        p_.restore();
        return;
    }
    const QFontMetricsF& m = *l.made->metrics;
    // Letters turned or stretched, or large on the surface, are filled as outlines: the toolkit
    // would cache each as a picture of its size on the surface, a cache for each turn and stretch,
    // and loses what it evicts of those. Smoothed letters the toolkit would not smooth (the
    // desktop does not) are filled as outlines too, smoothed by the painter.
    const bool turned = l.onSurface.m12() != 0 || l.onSurface.m21() != 0 || l.stretch != 1;
    const bool outlines = (l.made->smoothed && !l.made->toolkitSmooths) || turned || l.height * std::max(l.stretch, 1.0) > 256 || box.glyphIndices ||
                          !fonts_.LeaseGlyphs(*l.made, l.height * std::max(l.stretch, 1.0), text);
    p_.save();
    if (box.clipped && boxSane) clip_.ClipTextBox(boxOnSurface);
    p_.setTransform(l.onSurface, true);
    if (dc_.opaque) p_.fillRect(QRectF(l.x, l.y - m.ascent(), l.width, m.height()), dc_.bkColor);
    p_.setPen(dc_.textColor);
    if (outlines) {
        p_.setRenderHint(QPainter::Antialiasing, l.made->smoothed);
        p_.fillPath(TextOutlines(l, text, advances, box), dc_.textColor);
    } else if (l.placed) {
        for (qsizetype i = 0; i < text.size(); ++i) p_.drawText(QPointF(l.pens[static_cast<std::size_t>(i)], l.y), QString(text[i]));
    } else {
        p_.drawText(QPointF(l.x, l.y), text);
    }
    p_.restore();
}

// --- the records of fonts and text ------------------------------------------------------------

namespace {

// [MS-EMF] 2.3.5.7 EMR_EXTTEXTOUTA and 2.3.5.8 EMR_EXTTEXTOUTW: bounds, graphics mode and scales,
// then a 2.2.5 EmrText whose offsets count from the record's start.
void EmfText(MetafileCanvas& canvas, MetafileRecord& r, bool wide) {
    r.Skip(16 + 4 + 8);  // bounds, graphics mode, scale
    const QPointF at = r.PointL();
    const std::uint32_t chars = r.U32(), offString = r.U32(), options = r.U32();
    if (chars > kMaxTextPerCall) throw EndOfPicture{};
    const std::string bytes = r.Bytes(offString, wide ? 2 * chars : chars);
    MetafileCanvas::TextBox box;
    box.rect = r.RectL();
    box.opaque = (options & 0x2) != 0;   // ETO_OPAQUE
    box.clipped = (options & 0x4) != 0;  // ETO_CLIPPED
    box.glyphIndices = (options & 0x10) != 0;  // ETO_GLYPH_INDEX
    const std::uint32_t offDx = r.U32();
    // The advance of each character, as the recording program laid the text out; with
    // ETO_PDY a vertical one follows each.
    std::vector<double> advances;
    const std::size_t step = (options & 0x2000) != 0 ? 8 : 4;
    if (offDx != 0 && offDx <= r.Size() && (r.Size() - offDx) / step >= chars) {
        const std::string dx = r.Bytes(offDx, chars * step);
        advances.reserve(chars);
        for (std::uint32_t i = 0; i < chars; ++i) {
            std::int32_t v = 0;
            std::memcpy(&v, dx.data() + i * step, 4);
            advances.push_back(v);
        }
    }
    canvas.Text(at, wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()), chars) : ToQString(bytes), advances, box);
}

// [MS-EMF] 2.2.13 LogFont, which every form of the record's font (2.3.7.8) begins with.
FontSpec EmfFont(MetafileRecord& r) {
    FontSpec font;
    font.height = r.I32();
    font.width = r.I32();
    font.escapement = r.I32();
    r.Skip(4);  // orientation
    font.weight = r.I32();
    const std::uint32_t flags = r.U32();
    font.italic = (flags & 0xFF) != 0;
    font.underline = ((flags >> 8) & 0xFF) != 0;
    font.strikeOut = ((flags >> 16) & 0xFF) != 0;
    font.charset = static_cast<int>(flags >> 24);
    font.quality = static_cast<int>((r.U32() >> 16) & 0xFF);  // output and clipping precision, quality, pitch
    const std::string face = r.Bytes(r.Pos(), 64);
    font.face = QString::fromUtf16(reinterpret_cast<const char16_t*>(face.data()), 32);
    font.face.truncate(font.face.indexOf(QChar(0)) < 0 ? 32 : font.face.indexOf(QChar(0)));
    return font;
}

// [MS-WMF] 2.2.1.2 Font Object.
FontSpec WmfFont(MetafileRecord& r) {
    FontSpec font;
    font.height = r.I16();
    font.width = r.I16();
    font.escapement = r.I16();
    r.Skip(2);  // orientation
    font.weight = r.I16();
    const std::uint16_t italicUnderline = r.U16();
    font.italic = (italicUnderline & 0xFF) != 0;
    font.underline = (italicUnderline >> 8) != 0;
    const std::uint16_t strikeOutCharset = r.U16();
    font.strikeOut = (strikeOutCharset & 0xFF) != 0;
    font.charset = strikeOutCharset >> 8;
    r.Skip(2);  // output and clipping precision
    font.quality = r.U16() & 0xFF;  // then the pitch
    std::string face = r.Bytes(r.Pos(), std::min<std::size_t>(32, r.Size() - r.Pos()));
    face = face.substr(0, face.find('\0'));
    font.face = ToQString(face);
    return font;
}

std::string WmfString(MetafileRecord& r, std::size_t length) {
    if (length > kMaxTextPerCall) throw EndOfPicture{};
    return r.Bytes(r.Pos(), length);
}

// [MS-WMF] 2.3.3.5 META_EXTTEXTOUT.
void WmfExtText(MetafileCanvas& canvas, MetafileRecord& r) {
    const QPointF at = r.PointYX();
    const std::uint16_t n = r.U16(), options = r.U16();
    MetafileCanvas::TextBox box;
    if ((options & 0x6) != 0) {  // a clipping or opaque rectangle: left, top, right, bottom
        const double left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
        box.rect = QRectF(QPointF(left, top), QPointF(right, bottom));
        box.opaque = (options & 0x2) != 0;
        box.clipped = (options & 0x4) != 0;
    }
    const std::string text = WmfString(r, n);
    // The characters' advances may follow the string, padded to a whole word.
    std::vector<double> advances;
    const std::size_t dx = r.Pos() + ((n + 1u) & ~1u);
    if (dx <= r.Size() && (r.Size() - dx) / 2 >= n) {
        r.Seek(dx);
        for (std::uint16_t i = 0; i < n; ++i) advances.push_back(r.I16());
    }
    canvas.Text(at, ToQString(text), advances, box);
}

}  // namespace

bool PlayEmfText(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r) {
    switch (type) {
        // [MS-EMF] 2.3.7.8 EMR_EXTCREATEFONTINDIRECTW
        case EmfRecord::ExtCreateFontIndirectW: {
            const std::uint32_t index = r.U32();
            canvas.Objects().Put(index, EmfFont(r));
            return true;
        }
        // [MS-EMF] 2.3.5.7 EMR_EXTTEXTOUTA, 2.3.5.8 EMR_EXTTEXTOUTW
        case EmfRecord::ExtTextOutA:
        case EmfRecord::ExtTextOutW: EmfText(canvas, r, type == EmfRecord::ExtTextOutW); return true;
        default: return false;
    }
}

bool PlayWmfText(MetafileCanvas& canvas, WmfRecord type, MetafileRecord& r) {
    switch (type) {
        // [MS-WMF] 2.3.4.2 META_CREATEFONTINDIRECT
        case WmfRecord::CreateFontIndirect: canvas.Objects().PutInLowestFree(WmfFont(r)); return true;
        // [MS-WMF] 2.3.3.20 META_TEXTOUT
        case WmfRecord::TextOut: {
            const std::uint16_t n = r.U16();
            const std::string text = WmfString(r, n);
            r.Seek(r.Pos() + ((n + 1u) & ~1u));
            canvas.Text(r.PointYX(), ToQString(text));
            return true;
        }
        // [MS-WMF] 2.3.3.5 META_EXTTEXTOUT
        case WmfRecord::ExtTextOut: WmfExtText(canvas, r); return true;
        default: return false;
    }
}

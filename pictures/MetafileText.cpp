// SPDX-License-Identifier: MIT
// Text: the only part of the player that needs fonts.
#include "MetafileCanvas.h"

#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace {
QList<quint32> GlyphIndexes(const QString& text) {
    QList<quint32> indexes;
    indexes.reserve(text.size());
    for (const QChar c : text) indexes.push_back(c.unicode());
    return indexes;
}
}  // namespace

MetafileCanvas::MadeFont& MetafileCanvas::FontFor(int pixels) {
    const FontSpec& spec = dc_.font;
    const FontKey key{spec.face, pixels, spec.weight >= 600, spec.italic, spec.underline, spec.strikeOut};
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    if (fonts_.size() >= kMaxFonts) throw EndOfPicture{};
    Spend(work_cost::kFont);
    MadeFont made;
    made.font = QFont(spec.face.isEmpty() ? QStringLiteral("Liberation Sans") : spec.face);
    made.font.setStyleStrategy(QFont::NoAntialias);
    made.font.setBold(spec.weight >= 600);
    made.font.setItalic(spec.italic);
    made.font.setUnderline(spec.underline);
    made.font.setStrikeOut(spec.strikeOut);
    made.font.setPixelSize(pixels);
    made.metrics.emplace(made.font);
    return fonts_.emplace(key, std::move(made)).first->second;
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
    // The system makes the font at its height on the surface. A font of no width (lfWidth 0)
    // keeps the face's own width however the picture stretches: the letters spread or overlap
    // where the file placed them. A font of a width has characters that wide on average, in
    // logical units: they stretch with the picture along the baseline, turned text as well.
    const double across = std::hypot(t.m21(), t.m22()), along = std::hypot(t.m11(), t.m12());
    // A height of 0 asks for the face's default size; any other keeps its size, however small.
    double height = dc_.font.height == 0 ? 13 : std::clamp(std::abs(dc_.font.height) * across, 0.25, 2000.0);
    if (dc_.font.height > 0) {
        // A cell height: the characters are that much smaller as the face's leading takes.
        const QFontMetricsF& probe = *FontFor(100).metrics;
        if (probe.height() > 0) height = height * 100 / probe.height();
    }
    // Fonts come in whole pixels; the painter makes up the fraction, so that text keeps the
    // width the file laid it out for. Below, lengths are in the font's pixels.
    const int pixels = std::max(static_cast<int>(std::lround(height)), 1);
    const double fraction = height / pixels;
    MadeFont& made = FontFor(pixels);
    const QFont& font = made.font;
    p_.setFont(font);
    const QFontMetricsF& m = *made.metrics;
    double stretch = 1;
    if (dc_.font.width != 0 && m.averageCharWidth() > 0)
        stretch = std::clamp(std::abs(dc_.font.width) * along / (m.averageCharWidth() * fraction), 1.0 / 64, 64.0);
    // Glyph numbers are drawn from the face the font was matched to, as the system draws them:
    // the face the file names where it is here, else the substitute's glyphs at those numbers.
    if (box.glyphIndices && !made.glyphsLooked) {
        made.glyphsLooked = true;
        Spend(work_cost::kFont);
        made.glyphFace = QRawFont::fromFont(font);
    }
    const QRawFont& glyphFace = made.glyphFace;
    const bool drawn = !box.glyphIndices || glyphFace.isValid();
    // Recorded advances, in logical units along the baseline.
    const double unit = across / fraction;
    const bool placed = advances.size() == static_cast<std::size_t>(text.size());
    double width = 0;
    if (placed) {
        for (double a : advances) width += a * unit;
    } else if (box.glyphIndices) {
        if (glyphFace.isValid())
            for (const QPointF& a : glyphFace.advancesForGlyphIndexes(GlyphIndexes(text))) width += a.x();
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
    const QRectF reached(origin.x() - reach, origin.y() - reach, 2 * reach, 2 * reach);
    const bool shows = pathOpen_ || MayShow(reached);
    if (shows) SpendDrawing(reached, static_cast<std::size_t>(text.size()));
    // From the text's own lengths to the surface: on the surface's axes the stretch, the text
    // turning in logical space first. The escapement is counter-clockwise in logical space; a
    // mapping that mirrors one axis turns it clockwise on the surface (rotated axis labels of
    // charts drawn with logical y growing upwards), and the letters follow their baseline.
    const double turn = (t.determinant() < 0 ? 1 : -1) * dc_.font.escapement / 10.0;
    const QTransform onSurface = QTransform().rotate(turn) * QTransform::fromScale(stretch * fraction, fraction) *
                                 QTransform::fromTranslate(origin.x(), origin.y());
    // The outlines of the characters, in the text's own lengths.
    const auto outlines = [&] {
        QPainterPath glyphs;
        double pen = x;
        if (box.glyphIndices) {
            const QList<quint32> indexes = GlyphIndexes(text);
            const QList<QPointF> own = glyphFace.advancesForGlyphIndexes(indexes);
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                glyphs.addPath(glyphFace.pathForGlyph(indexes[i]).translated(pen, y));
                pen += placed ? advances[static_cast<std::size_t>(i)] * unit : own[i].x();
            }
        } else if (placed) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                glyphs.addText(QPointF(pen, y), font, QString(text[i]));
                pen += advances[static_cast<std::size_t>(i)] * unit;
            }
        } else {
            glyphs.addText(QPointF(pen, y), font, text);
        }
        SpendPoints(static_cast<std::size_t>(glyphs.elementCount()));
        SpendFlattening(glyphs);
        return glyphs;
    };
    // Letters stretched far, or large on the surface, are filled as outlines: the toolkit would
    // cache each as a picture of its stretched size.
    const bool large = stretch > 2 || stretch < 0.5 || height * fraction * std::max(stretch, 1.0) > 256 || box.glyphIndices;
    if (!drawn || !shows) {
        // Glyph numbers no face could be made for, and text wholly outside the clip, are not
        // drawn at all.
    } else if (pathOpen_) {
        // Text between a path's brackets adds the outlines of its characters to the path.
        AddToPath(onSurface.map(outlines()));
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

// SPDX-License-Identifier: MIT
#pragma once
// The fonts a picture makes: each distinct one once for the drawing, matched to a face file of
// the desktop (or of the system's own faces), with its raster, its smoothing and what the
// toolkit's glyph cache and the raster hold for it, all paid for and leased from the budget.
#include "GlyphRaster.h"
#include "MetafileLimits.h"
#include "MetafileState.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

// A font of a state at so many pixels a character.
struct MadeFont {
    QFont font;
    bool smoothed = false;        // smoothed, in grey
    bool toolkitSmooths = false;  // the toolkit's own letters are smoothed (the desktop's setting)
    // The face's glyphs as the system renders them, for text along the surface's rows at up to
    // kMaxRasterPixels; the toolkit draws the rest.
    std::unique_ptr<GlyphRaster> raster;
    std::optional<QFontMetricsF> metrics;
    // Glyph numbers are drawn from the raw font of the face matched (the named one or its
    // substitute), made the first time glyph numbers are asked for (MetafileFonts::LookUpGlyphs).
    bool glyphsLooked = false;
    QRawFont glyphFace;
};

class MetafileFonts {
public:
    explicit MetafileFonts(WorkMeter& meter) : meter_(meter) {}
    // `spec` at `pixels` a character, made and matched once for each picture, at a price; past
    // kMaxFonts distinct ones the picture ends.
    MadeFont& For(const FontSpec& spec, int pixels);
    // The face glyph numbers come from, made once, at a price.
    void LookUpGlyphs(MadeFont& made);
    // Leases what the toolkit's glyph cache will hold for the characters of `text` it has not
    // drawn in `made` at `size` pixels before; false when that does not fit the budget (the text
    // is then filled as outlines, which the toolkit keeps nothing of).
    bool LeaseGlyphs(const MadeFont& made, double size, const QString& text);
    // Renders the glyphs of `text` the font's raster has not made yet, paying for each and
    // leasing what it holds; false when that does not fit the budget.
    bool RasterReady(MadeFont& made, const QString& text);

private:
    WorkMeter& meter_;
    using Key = std::tuple<QString, int, bool, bool, bool, bool, int, bool>;  // ..., the smoothing asked for, symbols
    FaceLibrary faceLibrary_;  // before the fonts, whose rasters draw on its faces
    std::map<Key, MadeFont> fonts_;
    std::set<std::tuple<const MadeFont*, int, char16_t>> cachedGlyphs_;  // font, size in quarter pixels, character
    std::vector<MemoryLease> glyphLeases_;
};

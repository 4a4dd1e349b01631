// SPDX-License-Identifier: MIT
#pragma once
// A face as the system's text engine draws it. fontconfig finds the face's file for a name, as
// the desktop resolves it; FreeType opens it at a whole pixel size, hints each glyph for sharp or
// for grey pixels (which sets its advance too) and renders it so. Only a glyph's pixels and advance and the face's whole-pixel ascent and descent
// come from the libraries; where the glyphs go is the player's (MetafileText.cpp).
#include "PictureMemory.h"

#include <QString>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_SizeRec_;

// The file of the face the desktop gives for `family` in that weight and slant.
struct FaceFile {
    std::string file;
    int index = 0;       // the face within the file
    QString family;      // the family found, as the toolkit names it too
    bool bold = false;   // the file's face is bold itself
    bool italic = false; // ... slanted itself
};
// The faces of the files in `folder` come first for their family names, before fontconfig's
// (which leaves out faces of bitmaps alone, as several of the system's are).
void AddFaceFolder(const std::string& folder);
std::optional<FaceFile> MatchFace(const QString& family, bool bold, bool italic);

// Whether a face's table of sizes (TrueType's 'gasp', its bytes) asks for smoothed letters at
// `pixels`; no table at all asks for them at every size.
bool GaspGreysAt(const unsigned char* gasp, std::size_t length, int pixels);

// FreeType for one drawing, with each face file it opens opened once, however many sizes are
// made of it. What a face holds is leased from the memory budget as it is opened.
class FaceLibrary {
public:
    FaceLibrary() = default;
    ~FaceLibrary();
    FaceLibrary(const FaceLibrary&) = delete;
    FaceLibrary& operator=(const FaceLibrary&) = delete;
    // The face, or none where FreeType cannot open it or its bytes do not fit the budget.
    FT_FaceRec_* Face(const FaceFile& file);

private:
    FT_LibraryRec_* library_ = nullptr;
    bool failed_ = false;
    std::map<std::pair<std::string, int>, FT_FaceRec_*> faces_;
    std::vector<MemoryLease> leases_;
};

class GlyphRaster {
public:
    struct Glyph {
        int advance = 0;           // whole pixels along the baseline
        int left = 0, top = 0;     // the bitmap's top-left pixel against the pen on the baseline (y up)
        int width = 0, rows = 0;
        std::vector<unsigned char> coverage;  // width x rows, 0 to 255, top row first
    };
    // The face at `pixels` (its em), emboldened or slanted where the file's face is not so
    // itself; none where FreeType cannot open it.
    static std::unique_ptr<GlyphRaster> Open(FaceLibrary& library, const FaceFile& face, int pixels, bool embolden, bool slant);
    ~GlyphRaster();
    GlyphRaster(const GlyphRaster&) = delete;
    GlyphRaster& operator=(const GlyphRaster&) = delete;

    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    // Underline and strike-out, in whole pixels: the top row of each below (underline) or above
    // (strike-out) the baseline, and how many rows.
    int UnderlineTop() const { return underlineTop_; }
    int UnderlineRows() const { return underlineRows_; }
    int StrikeOutTop() const { return strikeOutTop_; }
    int StrikeOutRows() const { return strikeOutRows_; }
    // Whether the face smooths its letters at this size by its own table of sizes (TrueType's
    // 'gasp'); a face without one smooths at every size.
    bool Greys() const;
    // The largest a glyph's bitmap can be, in bytes, before it is made.
    std::size_t MostBytesAGlyph() const;
    bool Has(char32_t c, bool smooth) const { return glyphs_.count({c, smooth}) != 0; }
    // A character's glyph (the face's missing-glyph shape where it has none for it), made once.
    const Glyph& For(char32_t c, bool smooth);

private:
    GlyphRaster() = default;
    // Makes the face draw at this raster's size, slanted or not, before a glyph is loaded.
    void Activate();
    FT_FaceRec_* face_ = nullptr;  // the library's
    FT_SizeRec_* size_ = nullptr;  // this raster's own size of the face
    int pixels_ = 0;
    bool embolden_ = false, slant_ = false, symbol_ = false;
    int ascent_ = 0, descent_ = 0;
    int underlineTop_ = 1, underlineRows_ = 1, strikeOutTop_ = 0, strikeOutRows_ = 1;
    std::map<std::pair<char32_t, bool>, Glyph> glyphs_;
};

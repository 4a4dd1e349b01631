// SPDX-License-Identifier: MIT
#include "GlyphRaster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

namespace {

// Finds a font file for a family and style, opens it through FreeType, and turns characters into
// one-byte-per-pixel coverage at one pixel size. AddFaceFolder fills a list that MatchFace
// searches before asking fontconfig; a FaceFile then goes to GlyphRaster::Open, which borrows the
// face from a FaceLibrary. Rasters opened on the same file share one FT_Face, so its size and
// transform are set again before a glyph is loaded. A raster must be destroyed before its
// FaceLibrary, since closing a face also frees its sizes.
std::mutex faceLock;
std::vector<FaceFile> folderFaces;  // under faceLock

}  // namespace

void AddFaceFolder(const std::string& folder) {
    std::vector<FaceFile> found;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string path = entry.path().string();
        if (entry.path().extension() != ".ttf" || path.find("_jp") != std::string::npos) continue;
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) continue;
        FaceFile f;
        f.file = path;
        f.family = QString::fromUtf8(face->family_name != nullptr ? face->family_name : "");
        f.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        FT_Done_Face(face);
        if (!f.family.isEmpty()) found.push_back(f);
    }
    FT_Done_FreeType(library);
    // Directory order is unspecified and MatchFace keeps the first of equally good faces, so
    // sorting by path makes its choice repeatable.
    std::sort(found.begin(), found.end(), [](const FaceFile& a, const FaceFile& b) { return a.file < b.file; });
    // Held only for the append: the font files are opened above without blocking MatchFace.
    const std::lock_guard<std::mutex> hold(faceLock);
    folderFaces.insert(folderFaces.end(), found.begin(), found.end());
}

// Tries the remembered answers, then the folder's faces, then fontconfig. The result's bold and
// italic describe the face found, which may differ from what was asked.
std::optional<FaceFile> MatchFace(const QString& family, bool bold, bool italic) {
    static std::map<std::tuple<QString, bool, bool>, std::optional<FaceFile>> known;
    const std::lock_guard<std::mutex> hold(faceLock);
    const auto key = std::make_tuple(family, bold, italic);
    if (const auto found = known.find(key); found != known.end()) return found->second;
    // The folder's face of that family, the one of the weight and slant asked for where there is one.
    const FaceFile* best = nullptr;
    const auto exact = [bold, italic](const FaceFile& f) { return f.bold == bold && f.italic == italic; };
    for (const FaceFile& f : folderFaces) {
        if (f.family.compare(family, Qt::CaseInsensitive) != 0) continue;
        // With bold asked, a regular face met first gives way to a later bold one; an exact match
        // is not replaced.
        if (best == nullptr || (exact(f) && !exact(*best))) best = &f;
    }
    if (best != nullptr) {
        known.emplace(key, *best);
        return *best;
    }
    std::optional<FaceFile> face;
    if (FcPattern* asked = FcPatternCreate()) {
        FcPatternAddString(asked, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
        FcPatternAddInteger(asked, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(asked, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // fontconfig expects both substitutions to be made on a pattern before it is matched.
        FcConfigSubstitute(nullptr, asked, FcMatchPattern);
        FcDefaultSubstitute(asked);
        FcResult result = FcResultNoMatch;
        if (FcPattern* matched = FcFontMatch(nullptr, asked, &result)) {
            FcChar8* file = nullptr;
            FcChar8* name = nullptr;
            // These values stand when the matched pattern lacks the property.
            int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            if (FcPatternGetString(matched, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
                FcPatternGetInteger(matched, FC_INDEX, 0, &index);
                FcPatternGetInteger(matched, FC_WEIGHT, 0, &weight);
                FcPatternGetInteger(matched, FC_SLANT, 0, &slant);
                FaceFile f;
                // The strings belong to the matched pattern, so they are copied before it is
                // destroyed.
                f.file = reinterpret_cast<const char*>(file);
                f.index = index;
                if (FcPatternGetString(matched, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr)
                    f.family = QString::fromUtf8(reinterpret_cast<const char*>(name));
                // Semi-bold and heavier weights count as bold, and oblique counts as italic.
                f.bold = weight >= FC_WEIGHT_DEMIBOLD;
                f.italic = slant != FC_SLANT_ROMAN;
                face = f;
            }
            FcPatternDestroy(matched);
        }
        FcPatternDestroy(asked);
    }
    // A failed match is remembered too. Once the map holds 4096 entries, fontconfig's answers are
    // no longer stored and are looked up anew each time.
    if (known.size() < 4096) known.emplace(key, face);
    return face;
}

// Faces are closed before the library that made them. FT_Done_Face merely returns an error for the
// null entries that failed opens leave.
FaceLibrary::~FaceLibrary() {
    for (auto& [key, face] : faces_) FT_Done_Face(face);
    if (library_ != nullptr) FT_Done_FreeType(library_);
}

// The library keeps ownership of the face returned. A file that fails to open is stored as null,
// so it is not tried again.
FT_FaceRec_* FaceLibrary::Face(const FaceFile& file) {
    const auto key = std::make_pair(file.file, file.index);
    if (const auto found = faces_.find(key); found != faces_.end()) return found->second;
    if (library_ == nullptr && !failed_ && FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        failed_ = true;
    }
    if (library_ == nullptr) return nullptr;
    // FreeType holds a face's tables as it reads them: at most as much as the file itself.
    std::error_code error;
    const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(file.file, error));
    FT_Face face = nullptr;
    // The size means nothing when error is set, so error is tested first; the memory budget is
    // checked before FreeType loads anything.
    if (error || !picture_memory::Fits(bytes) || FT_New_Face(library_, file.file.c_str(), file.index, &face) != 0) face = nullptr;
    if (face != nullptr) leases_.emplace_back(bytes);
    faces_.emplace(key, face);
    return face;
}

// Returns null when the face, its size object or the pixel size cannot be had; the unique_ptr then
// releases the size already made.
std::unique_ptr<GlyphRaster> GlyphRaster::Open(FaceLibrary& library, const FaceFile& file, int pixels, bool embolden, bool slant) {
    FT_Face face = library.Face(file);
    if (face == nullptr) return nullptr;
    std::unique_ptr<GlyphRaster> raster(new GlyphRaster);
    raster->face_ = face;
    if (FT_New_Size(face, &raster->size_) != 0) {
        raster->size_ = nullptr;
        return nullptr;
    }
    raster->pixels_ = pixels;
    raster->embolden_ = embolden;
    raster->slant_ = slant;
    // FT_Set_Pixel_Sizes changes the face's active size, so the new one must be activated first,
    // or another raster's would be altered.
    raster->Activate();
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return nullptr;
    // A face of symbols keeps its characters at U+F020 to U+F0FF; the text's bytes map there.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) raster->symbol_ = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
    // The system's ascent and descent: the face's Windows metrics at the size, in whole pixels.
    const double em = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    // Font units to whole pixels: 1854 units at 16 pixels and 2048 units per em make 14.48, giving
    // 14.
    const auto scaled = [pixels, em](double units) { return static_cast<int>(std::lround(units * pixels / em)); };
    double ascent = face->ascender, descent = -face->descender;
    double strikePosition = face->ascender * 0.3, strikeSize = face->underline_thickness;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF; the values taken from the face
    // above then stand.
    if (os2 != nullptr && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
        if (os2->yStrikeoutSize > 0) {
            strikePosition = os2->yStrikeoutPosition;
            strikeSize = os2->yStrikeoutSize;
        }
    }
    raster->ascent_ = scaled(ascent);
    raster->descent_ = scaled(descent);
    // The post table's underline position is the line's centre below the baseline; rows from its top.
    raster->underlineRows_ = std::max(1, scaled(face->underline_thickness));
    // FreeType's position is negative below the baseline. At 40 pixels and 2048 units per em,
    // position -217 and thickness 150 give 4 and 3 rows, so the top is 4 - 3 / 2 = 3.
    raster->underlineTop_ = std::max(0, scaled(-face->underline_position) - raster->underlineRows_ / 2);
    // The strike-out's position is its lowest row; a thicker line grows upwards from there.
    raster->strikeOutRows_ = std::max(1, scaled(strikeSize));
    // Lowest row 10 and three rows give a top of 12, covering rows 12, 11 and 10 above the
    // baseline.
    raster->strikeOutTop_ = scaled(strikePosition) + raster->strikeOutRows_ - 1;
    return raster;
}

GlyphRaster::~GlyphRaster() {
    if (size_ != nullptr) FT_Done_Size(size_);
}

// Size and transform are state of the shared face, so another raster may have changed them.
// Passing null clears a shear left by a slanted one.
void GlyphRaster::Activate() {
    FT_Activate_Size(size_);
    FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};  // a fifth of the height to the right
    FT_Set_Transform(face_, slant_ ? &shear : nullptr, nullptr);
}

// The first load, with no buffer, only asks for the table's length; the second fills the buffer. A
// table that is absent, unreadable or longer than its 16-bit range count allows means grey.
bool GlyphRaster::Greys() const {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face_, FT_MAKE_TAG('g', 'a', 's', 'p'), 0, nullptr, &length) != 0 || length < 4 || length > 4 + 4 * 65535) return true;
    std::vector<unsigned char> gasp(length);
    if (FT_Load_Sfnt_Table(face_, FT_MAKE_TAG('g', 'a', 's', 'p'), 0, gasp.data(), &length) != 0) return true;
    return GaspGreysAt(gasp.data(), gasp.size(), pixels_);
}

// The table is big-endian: the range count at byte 2, then pairs of largest size and flags from
// byte 4. The first range reaching the size decides: with ranges up to 8, 16 and 65535, 12 pixels
// takes the second. No such range means grey.
bool GaspGreysAt(const unsigned char* gasp, std::size_t length, int pixels) {
    if (gasp == nullptr || length < 4) return true;
    const auto u16 = [gasp](std::size_t at) { return static_cast<unsigned>((gasp[at] << 8) | gasp[at + 1]); };
    const unsigned ranges = u16(2);
    // The bound covers the whole four-byte range, so a count larger than the data holds reads
    // nothing past its end.
    for (std::size_t i = 0; i < ranges && 8 + 4 * i <= length; ++i)
        if (static_cast<unsigned>(pixels) <= u16(4 + 4 * i)) return (u16(6 + 4 * i) & 0x0002) != 0;  // GASP_DOGRAY
    return true;
}

std::size_t GlyphRaster::MostBytesAGlyph() const {
    // A glyph reaches at most its face's box, which a face keeps within a few ems.
    const auto side = static_cast<std::size_t>(4 * pixels_ + 8);
    // At 16 pixels the side is 72, allowing 5184 bytes.
    return side * side;
}

// Renders a character on first use and returns the stored glyph afterwards. Sharp and smooth
// versions are kept apart because hinting, advance and coverage differ.
const GlyphRaster::Glyph& GlyphRaster::For(char32_t c, bool smooth) {
    const auto key = std::make_pair(c, smooth);
    if (const auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
    // Stored before loading, so a glyph that fails to load stays as an empty entry and is not
    // tried again. One that fails only in rendering keeps its advance.
    Glyph& g = glyphs_[key];
    FT_Face face = face_;
    Activate();
    // In a symbol face, 0x41 is looked up as 0xF041; codes from 0x100 up pass unchanged.
    const FT_UInt index = FT_Get_Char_Index(face, symbol_ && c < 0x100 ? 0xF000 + c : c);
    // Sharp letters are hinted for sharp pixels, smoothed ones for grey: each with its own advances.
    if (FT_Load_Glyph(face, index, smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    long advance = slot->advance.x;
    if (embolden_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Bold made from a regular face: a pixel wider, and a pixel further on.
        FT_Outline_EmboldenXY(&slot->outline, 64, 0);
        advance += 64;
    }
    // Advances are in 64ths of a pixel, rounded to the nearest: 650 becomes 682 >> 6 = 10.
    g.advance = static_cast<int>((advance + 32) >> 6);
    if (FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return g;
    const FT_Bitmap& b = slot->bitmap;
    if (static_cast<std::size_t>(b.width) * b.rows > MostBytesAGlyph()) return g;  // beyond what was leased: left blank
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(b.width);
    g.rows = static_cast<int>(b.rows);
    g.coverage.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows), 0);
    for (int y = 0; y < g.rows; ++y) {
        // Rows are stepped by pitch, since FreeType's rows may be padded or packed eight pixels to
        // a byte, while coverage has no padding.
        const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        unsigned char* out = g.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width);
        for (int x = 0; x < g.width; ++x) {
            // One-bit rows hold the leftmost pixel in the high bit: x = 10 tests 0x20 in byte 1.
            // Both formats end up on a 0 to 255 scale.
            if (b.pixel_mode == FT_PIXEL_MODE_MONO) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
            else if (b.pixel_mode == FT_PIXEL_MODE_GRAY) out[x] = b.num_grays > 1 ? static_cast<unsigned char>(row[x] * 255 / (b.num_grays - 1)) : row[x];
        }
    }
    return g;
}

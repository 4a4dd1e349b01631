// SPDX-License-Identifier: MIT
// The fonts of a picture: faces matched by fontconfig (the system's own faces first), made once
// each, smoothed as the font's quality, the desktop and the face's table of sizes ask.
#include "MetafileFonts.h"

#include "MetafileGraphic.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace {
// Where the program's font package (Debian's fonts-wine) keeps the faces of the system's own
// names: MS Sans Serif, Tahoma, Small Fonts, System, Symbol, Wingdings and the others.
constexpr const char* kSystemFaceFolder = "/usr/share/wine/fonts";

// The system's faces are given to the toolkit once, before the first font of a metafile is
// made, so that a file naming one draws with it and not with whatever face the desktop puts in
// its place (DejaVu for all of these). Arial, Times New Roman and Courier New the desktop already
// gives their metric-compatible faces (Liberation).
void RegisterSystemFaces() {
    static const bool registered = [] {
        const QDir folder(QString::fromLatin1(kSystemFaceFolder));
        AddFaceFolder(kSystemFaceFolder);
        for (const QString& name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
            if (!name.contains(QStringLiteral("_jp"))) QFontDatabase::addApplicationFont(folder.filePath(name));
        return true;
    }();
    (void)registered;
}

// Whether the desktop smooths text in `face` at `pixels`: its fontconfig setting, which a user
// who turned smoothing off has set so.
bool DesktopSmooths(const QString& face, int pixels) {
    static std::mutex lock;
    static std::map<std::pair<QString, int>, bool> known;
    const std::lock_guard<std::mutex> hold(lock);
    const auto key = std::make_pair(face, pixels);
    if (const auto found = known.find(key); found != known.end()) return found->second;
    FcBool smooth = FcTrue;
    if (FcPattern* asked = FcPatternCreate()) {
        FcPatternAddString(asked, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.toUtf8().constData()));
        FcPatternAddDouble(asked, FC_PIXEL_SIZE, pixels);
        FcConfigSubstitute(nullptr, asked, FcMatchPattern);
        FcDefaultSubstitute(asked);
        FcResult result = FcResultNoMatch;
        if (FcPattern* matched = FcFontMatch(nullptr, asked, &result)) {
            FcPatternGetBool(matched, FC_ANTIALIAS, 0, &smooth);
            FcPatternDestroy(matched);
        }
        FcPatternDestroy(asked);
    }
    if (known.size() < 4096) known.emplace(key, smooth != FcFalse);
    return smooth != FcFalse;
}

// The font's quality decides: NONANTIALIASED_QUALITY never smooths (0), ANTIALIASED_QUALITY and
// the ClearType qualities smooth (1; in grey, the picture is not meant for one screen's
// subpixels), and the others (default, draft, proof) do as the desktop does (2).
int SmoothingAsked(int quality) {
    if (quality == 3) return 0;
    return quality >= 4 && quality <= 6 ? 1 : 2;
}

// Whether the face smooths its letters at `pixels` by its own table of sizes (the TrueType
// 'gasp' table, which the system's smoothing in grey follows): many faces want sharp letters at
// the sizes of running text and smooth ones only below and above them. A face without the
// table is smoothed at every size.
bool FaceGreysAt(const QFont& font, int pixels) {
    const QByteArray gasp = QRawFont::fromFont(font).fontTable("gasp");
    return GaspGreysAt(reinterpret_cast<const unsigned char*>(gasp.constData()), static_cast<std::size_t>(gasp.size()), pixels);
}

// The face file the desktop gives for the name a font record holds (Arial's metric-compatible
// face for no name at all).
std::optional<FaceFile> FaceFor(const QString& face, bool bold, bool italic, int charset = 0) {
    RegisterSystemFaces();
    const QString name = face.isEmpty() ? QStringLiteral("Liberation Sans") : face;
    std::optional<FaceFile> file = MatchFace(name, bold, italic);
    // Text in the symbol character set needs a face of symbols: where the one named is not
    // here, the system's own Symbol draws it, not the desktop's face of letters.
    if (charset == 2 && (!file || file->family.compare(name, Qt::CaseInsensitive) != 0)) {
        if (std::optional<FaceFile> symbols = MatchFace(QStringLiteral("Symbol"), bold, italic)) file = symbols;
    }
    return file;
}

}  // namespace

QString MetafileFace(const QString& face) {
    const std::optional<FaceFile> file = FaceFor(face, false, false);
    return file && !file->family.isEmpty() ? file->family : QFontInfo(QFont(face)).family();
}

MadeFont& MetafileFonts::For(const FontSpec& spec, int pixels) {
    const Key key{spec.face, pixels, spec.weight >= 600, spec.italic, spec.underline, spec.strikeOut, SmoothingAsked(spec.quality), spec.charset == 2};
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    if (fonts_.size() >= kMaxFonts) throw EndOfPicture{};
    meter_.Charge(work_cost::kFont);
    MadeFont made;
    const bool bold = spec.weight >= 600;
    // The toolkit's font (for outlines and for what the raster does not draw) is of the family
    // the raster's file holds, so that both draw the same face.
    const std::optional<FaceFile> file = FaceFor(spec.face, bold, spec.italic, spec.charset);
    made.font = QFont(file && !file->family.isEmpty() ? file->family : spec.face);
    // A face's size holds its hinting state: a few pages, leased with the size.
    constexpr std::size_t kRasterSizeBytes = 64 * 1024;
    if (file && pixels <= kMaxRasterPixels && picture_memory::Fits(kRasterSizeBytes)) {
        made.raster = GlyphRaster::Open(faceLibrary_, *file, pixels, bold && !file->bold, spec.italic && !file->italic);
        if (made.raster) glyphLeases_.emplace_back(kRasterSizeBytes);
    }
    made.font.setHintingPreference(QFont::PreferFullHinting);
    made.font.setBold(bold);
    made.font.setItalic(spec.italic);
    made.font.setUnderline(spec.underline);
    made.font.setStrikeOut(spec.strikeOut);
    made.font.setPixelSize(pixels);
    const int asked = std::get<6>(key);
    const bool desktop = asked != 0 && DesktopSmooths(spec.face, pixels);
    made.smoothed = (asked == 1 || desktop) && (made.raster ? made.raster->Greys() : FaceGreysAt(made.font, pixels));
    // The toolkit smooths its letters only where the desktop does; elsewhere smoothed letters
    // are filled as outlines.
    made.toolkitSmooths = desktop;
    made.font.setStyleStrategy(made.smoothed ? QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias) : QFont::NoAntialias);
    made.metrics.emplace(made.font);
    return fonts_.emplace(key, std::move(made)).first->second;
}

void MetafileFonts::LookUpGlyphs(MadeFont& made) {
    if (made.glyphsLooked) return;
    made.glyphsLooked = true;
    meter_.Charge(work_cost::kFont);
    made.glyphFace = QRawFont::fromFont(made.font);
}

bool MetafileFonts::LeaseGlyphs(const MadeFont& made, double size, const QString& text) {
    // The toolkit caches a glyph as a picture of its size on the surface, a byte a pixel, in
    // pages that grow by doubling, below 64 pixels; larger ones it fills as outlines.
    if (size >= 64) return true;
    const auto side = static_cast<std::size_t>(std::ceil(size)) + 2;
    const std::size_t each = 2 * side * (2 * side);  // as wide as twice its height, the pages half filled
    const int quarterPixels = static_cast<int>(std::lround(size * 4));
    std::vector<std::tuple<const MadeFont*, int, char16_t>> added;
    for (const QChar c : text) {
        const auto key = std::make_tuple(&made, quarterPixels, c.unicode());
        if (cachedGlyphs_.insert(key).second) added.push_back(key);
    }
    if (added.empty()) return true;
    const std::size_t bytes = picture_memory::Bytes(added.size(), each);
    if (!picture_memory::Fits(bytes)) {
        for (const auto& key : added) cachedGlyphs_.erase(key);
        return false;
    }
    glyphLeases_.emplace_back(bytes);
    return true;
}

bool MetafileFonts::RasterReady(MadeFont& made, const QString& text) {
    std::set<char16_t> fresh;
    for (const QChar c : text)
        if (!made.raster->Has(c.unicode(), made.smoothed)) fresh.insert(c.unicode());
    const std::size_t added = fresh.size();
    if (added == 0) return true;
    const std::size_t bytes = picture_memory::Bytes(added, made.raster->MostBytesAGlyph());
    if (!picture_memory::Fits(bytes)) return false;
    meter_.Charge(static_cast<double>(added) * (work_cost::kGlyph + work_cost::kPixel * static_cast<double>(made.raster->MostBytesAGlyph())));
    glyphLeases_.emplace_back(bytes);
    for (const QChar c : text) made.raster->For(c.unicode(), made.smoothed);
    return true;
}

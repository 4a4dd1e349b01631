// SPDX-License-Identifier: MIT
#include "WindowFont.h"

#include "Graphics.h"
#include "QtText.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <cstdlib>
#include <future>
#include <memory>
#include <vector>

namespace window_font {
namespace {

// Measures and draws text in one of two ways: with glyph bitmaps read from a font file through
// FreeType, or with Qt's fonts. UseFaceFile loads the file and reads its sizes into memory at
// once, so later drawing only copies pixels. StrikeFor makes the choice for measuring and for
// drawing on an image; its null result sends the caller to Qt, which happens without a loaded face
// or on a scaled screen. The loaded face is shared state for the whole program, so UseFaceFile has
// to run before text is measured for layout.
struct Glyph {
    int left = 0;     // from the pen position
    int top = 0;      // rows above the baseline
    int advance = 0;
    int width = 0;
    int rows = 0;
    std::vector<bool> ink;  // rows * width
};

// One bitmap size of the face, with the glyphs of all 256 Windows-1252 characters.
struct Strike {
    int height = 0;
    // Distance from the top of a text line down to its baseline, in pixels.
    int ascent = 0;
    std::array<Glyph, 256> glyphs;
};

class Face {
public:
    // A failure at any step leaves strikes_ empty, which Usable reports; nothing is thrown for a
    // file that can't be read.
    explicit Face(const std::string& path) {
        if (FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            face_ = nullptr;
            return;
        }
        for (int i = 0; i < face_->num_fixed_sizes; ++i) strikes_.push_back(Read(i));
    }
    ~Face() {
        // The face belongs to the library, so it is released first.
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool Usable() const { return !strikes_.empty(); }

    // The strike whose character height (ascent) is nearest to the requested one; the smaller on a tie.
    const Strike& For(int characterHeight) const {
        // Needs at least one strike. UseFaceFile keeps this true by discarding a face that isn't
        // Usable.
        const Strike* best = &strikes_.front();
        for (const Strike& s : strikes_)
            if (std::abs(s.ascent - characterHeight) < std::abs(best->ascent - characterHeight)) best = &s;
        return *best;
    }

private:
    Strike Read(int index) {
        Strike s;
        FT_Select_Size(face_, index);
        // FreeType gives this metric in 64ths of a pixel, so 832 becomes 13.
        s.ascent = static_cast<int>(face_->size->metrics.ascender >> 6);
        s.height = static_cast<int>(face_->available_sizes[index].height);
        for (int c = 0; c < 256; ++c) {
            // Glyphs are stored by Windows-1252 byte but looked up in the face by Unicode
            // character. A byte that can't be converted or loaded keeps its empty glyph: no ink
            // and no advance.
            const QString unicode = ToQString(AnsiString(1, static_cast<char>(c)));
            if (unicode.size() != 1 || FT_Load_Char(face_, unicode.at(0).unicode(), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
                continue;
            const FT_GlyphSlot slot = face_->glyph;
            Glyph& g = s.glyphs[c];
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.advance = static_cast<int>(slot->advance.x >> 6);
            const FT_Bitmap& b = slot->bitmap;
            g.width = static_cast<int>(b.width);
            g.rows = static_cast<int>(b.rows);
            g.ink.assign(static_cast<size_t>(g.width) * g.rows, false);
            for (int y = 0; y < g.rows; ++y) {
                // Rows are stepped by pitch, not width, because FreeType may pad each row.
                const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
                for (int x = 0; x < g.width; ++x) {
                    // Monochrome bitmaps hold eight pixels a byte, leftmost in the highest bit: x
                    // = 10 is byte 1, shifted right by 5. Other bitmaps are read as a byte a
                    // pixel, with ink from 128 up.
                    const bool on = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0 : row[x] >= 128;
                    g.ink[static_cast<size_t>(y) * g.width + x] = on;
                }
            }
        }
        return s;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::vector<Strike> strikes_;
};

std::unique_ptr<Face>& LoadedFace() {
    static std::unique_ptr<Face> face;
    return face;
}

// The pointer leads into the loaded face and is valid only until the next UseFaceFile call.
const Strike* StrikeFor(const TFont& font) {
    const auto& face = LoadedFace();
    return face && BitmapText() ? &face->For(FontPixelSize(font.Size)) : nullptr;
}

int Width(const Strike& s, const AnsiString& text) {
    int width = 0;
    for (unsigned char c : text) width += s.glyphs[c].advance;
    return width;
}

}  // namespace

bool UseFaceFile(const std::string& path) {
    auto& face = LoadedFace();
    face.reset();
    if (path.empty()) return false;
    // The glyphs are read on a thread of their own (with a FreeType of their own) while the
    // toolkit registers the file, which first loads the desktop's whole font configuration.
    auto reading = std::async(std::launch::async, [&path] { return std::make_unique<Face>(path); });
    // The toolkit's own widgets (fields, list, buttons) use the face's smallest strike by name.
    static int registered = -1;
    const bool registering = registered < 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (registering) registered = QFontDatabase::addApplicationFont(QString::fromStdString(path));
    auto loaded = reading.get();
    if (!loaded->Usable()) {
        if (registering && registered >= 0) QFontDatabase::removeApplicationFont(registered);
        if (registering) registered = -1;
        return false;
    }
    face = std::move(loaded);
    return true;
}

bool FaceInUse() { return LoadedFace() != nullptr; }

bool BitmapText() {
    // Without an application object the ratio counts as 1, so the bitmap face can be used before
    // Qt starts.
    return FaceInUse() && (qGuiApp == nullptr || qGuiApp->devicePixelRatio() == 1.0);
}

QSize TextSize(const TFont& font, const AnsiString& text) {
    if (const Strike* s = StrikeFor(font)) return {Width(*s, text), s->height};
    const QFontMetrics m(ToQFont(font));
    return {m.horizontalAdvance(ToQString(text)), m.height()};
}

// Empty text is enough, because the height comes from the font and not from the characters.
int TextHeight(const TFont& font) { return TextSize(font, {}).height(); }

int LayoutTextHeight(const TFont& font) {
    // Asks the face directly instead of through StrikeFor, so a scaled screen, where text is drawn
    // with Qt's font, still gets the bitmap face's line height for layout.
    if (const auto& face = LoadedFace()) return face->For(FontPixelSize(font.Size)).height;
    return TextHeight(font);
}

void DrawText(QImage& surface, const TFont& font, const QRect& box, Align align, const AnsiString& text) {
    const QRgb colour = ToQRgb(font.Color) | 0xFF000000u;
    const Strike* s = StrikeFor(font);
    // The plotting below writes whole 32-bit pixels, so an image of another depth is drawn through
    // QPainter instead.
    if (s == nullptr || surface.depth() != 32) {
        QPainter painter(&surface);
        DrawText(painter, font, box, align, text);
        return;
    }
    // Limits drawing to the box and to the image itself; without the second limit, plot could
    // write outside the image's memory.
    const QRect clip = box.intersected(surface.rect());
    if (clip.isEmpty()) return;
    auto plot = [&](int x, int y) {
        if (clip.contains(x, y)) reinterpret_cast<QRgb*>(surface.scanLine(y))[x] = colour;
    };
    const int width = Width(*s, text);
    int pen = box.left();
    // Text 61 wide in a box of 100 starts 19 pixels in. Text wider than the box starts left of it,
    // and the clip cuts both ends.
    if (align == Align::Center) pen += (box.width() - width) / 2;
    else if (align == Align::Right) pen += box.width() - width;
    const int baseline = box.top() + s->ascent;
    const int start = pen;
    for (unsigned char c : text) {
        const Glyph& g = s->glyphs[c];
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                if (!g.ink[static_cast<size_t>(y) * g.width + x]) continue;
                // With an ascent of 11 and a glyph top of 9, the glyph's first row lands 2 pixels
                // below the box's top.
                plot(pen + g.left + x, baseline - g.top + y);
                // Bold as the platform makes it from a bitmap face: each glyph struck twice, one pixel apart.
                if (font.Bold) plot(pen + g.left + x + 1, baseline - g.top + y);
            }
        pen += g.advance;
    }
    if (font.Underline)
        for (int x = start; x < pen; ++x) plot(x, baseline + 1);
}

void DrawText(QPainter& painter, const TFont& font, const QRect& box, Align align, const AnsiString& text) {
    painter.save();
    // A clip the caller has set is narrowed to the box, never widened; restore brings it back
    // afterwards.
    painter.setClipRect(box, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.setFont(ToQFont(font));
    painter.setPen(QColor(ToQRgb(font.Color)));
    const int h = align == Align::Center ? Qt::AlignHCenter : align == Align::Right ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(box, Qt::AlignTop | h, ToQString(text));
    painter.restore();
}

int FontPixelSize(int points) {
    double dpi = 96.0;
    if (QScreen* screen = QGuiApplication::primaryScreen()) dpi = screen->logicalDotsPerInchY();
    // At 96 dots per inch, 8 points give 10.67, rounded to 11 pixels.
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

QFont ToQFont(const TFont& font) {
    // The bitmap face when it is installed and the screen shows one pixel per pixel (the toolkit
    // finds its one registered strike by name); otherwise Liberation Sans, metric-compatible with
    // the Windows sans faces, which also draws sharp at higher device pixel ratios.
    const bool sharp = qGuiApp != nullptr && qGuiApp->devicePixelRatio() != 1.0;
    QFont f(BitmapText() ? QStringLiteral("MS Sans Serif") : QStringLiteral("Liberation Sans"));
    // Set in pixels, so Qt and the choice of strike work from the same computed size.
    f.setPixelSize(FontPixelSize(font.Size));
    // No shaping: the bitmap face would join "TM" into a trademark sign.
    f.setStyleStrategy(sharp ? QFont::PreferNoShaping : QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferNoShaping));
    f.setBold(font.Bold);
    f.setUnderline(font.Underline);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

}  // namespace window_font

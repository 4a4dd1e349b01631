// SPDX-License-Identifier: MIT
#pragma once
// The window font's text: measured and drawn from the face's bitmap strikes, glyph by glyph, so
// the sizes are the face's own and no pair of letters is ever joined ("TM" stays two letters).
// Without the face file a scalable stand-in is measured and drawn by Qt.
#include "codes/AnsiString.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

#include <string>

class QPainter;
class TFont;

namespace window_font {

// Where the bitmap face "MS Sans Serif" is installed (Debian's fonts-wine).
inline constexpr const char* kFaceFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

// Loads the face from `path` for all later text, or falls back to the stand-in when it cannot be
// read (an empty path falls back at once). Returns whether the face is in use.
bool UseFaceFile(const std::string& path);
// Whether the bitmap face is loaded.
bool FaceInUse();
// Whether text comes from it: only where one screen pixel shows one pixel, as its strikes are
// drawn for that; above, the scalable stand-in draws text sharp at the screen's resolution.
bool BitmapText();

// Pixel size of a point size on this display (8 points are 11 pixels at 96 dpi).
int FontPixelSize(int points);
// The face and pixel size that stand in for `font` on this display, never anti-aliased.
QFont ToQFont(const TFont& font);

// Width and height of one line of text: the sum of its advances and the font's text height.
QSize TextSize(const TFont& font, const AnsiString& text);
int TextHeight(const TFont& font);
// The text height the layout scales by: the bitmap face's whenever it is loaded, so a window has
// the same layout at every device pixel ratio.
int LayoutTextHeight(const TFont& font);

enum class Align { Left, Center, Right };
// Draws one line in the font's colour from the top of `box`, clipped to it.
void DrawText(QImage& surface, const TFont& font, const QRect& box, Align align, const AnsiString& text);
// The same through a painter, with the face the toolkit draws (the stand-in above 1x).
void DrawText(QPainter& painter, const TFont& font, const QRect& box, Align align, const AnsiString& text);

}  // namespace window_font

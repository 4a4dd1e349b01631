// SPDX-License-Identifier: MIT
#pragma once
// Fonts, brushes, pens, the picture object and the pixel access of a form's client surface.
// The pictures themselves (readers, graphics, the metafile player) live in the pictures layer.
#include "BitmapGraphic.h"
#include "Graphic.h"

#include "codes/AnsiString.h"
#include "codes/Color.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>

// Plain values: the face and size that stand in for it on the display are the window font's
// business (window_font::ToQFont).
class TFont {
public:
    AnsiString Name = "MS Sans Serif";
    int Size = 8;  // points
    TColor Color = static_cast<TColor>(0x80000008);  // window text
    bool Bold = false;
    bool Underline = false;
};

class TBrush {
public:
    TColor Color = clWhite;
};

class TPen {
public:
    TColor Color = clBlack;
    int Width = 1;
};

// The 24-bit value of a colour for drawing: system colours resolve, the rest uses its low 3 bytes.
QRgb ToQRgb(TColor c);
TColor FromQRgb(QRgb rgb);

class TPicture {
public:
    // Reads the file with the reader its extension names; on failure raises and keeps the picture.
    void LoadFromFile(const AnsiString& fileName);
    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    std::function<void()> OnChange;

private:
    std::unique_ptr<TGraphic> graphic_;
};

// Pixels[x][y] of a form's client surface.
class TCanvas {
public:
    explicit TCanvas(std::function<TColor(int, int)> read) : read_(std::move(read)) {}
    class Column {
    public:
        Column(const TCanvas& c, int x) : canvas_(c), x_(x) {}
        TColor operator[](int y) const { return canvas_.read_(x_, y); }

    private:
        const TCanvas& canvas_;
        int x_;
    };
    struct PixelsAccess {
        const TCanvas& canvas;
        Column operator[](int x) const { return Column(canvas, x); }
    };
    const PixelsAccess Pixels{*this};

private:
    std::function<TColor(int, int)> read_;
};

// SPDX-License-Identifier: MIT
#pragma once
// Fonts, brushes, pens, pictures and the pixel access of a form's client surface.
#include "PictureMemory.h"

#include "codes/AnsiString.h"
#include "codes/Color.h"

#include <QFont>
#include <QImage>

#include <functional>
#include <memory>
#include <string>

struct TRect;

class TFont {
public:
    AnsiString Name = "MS Sans Serif";
    int Size = 8;  // points
    TColor Color = static_cast<TColor>(0x80000008);  // window text
    bool Bold = false;
    bool Underline = false;

    // The face and pixel size that stand in for this font on this display, never anti-aliased.
    QFont ToQFont() const;
    bool SetProperty(const std::string& name, const std::string& value);
};

// Pixel size of a point size on this display (8 points are 11 pixels at 96 dpi).
int FontPixelSize(int points);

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

// A picture of some kind, drawn into a client surface.
class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    // Draws into `surface` within `dest`: scaled to fill it when stretch is on, else at its own size.
    virtual void Draw(QImage& surface, const TRect& dest, bool stretch) = 0;
    // Reads the picture from a file's bytes; raises on data it cannot read.
    virtual void LoadFromBytes(std::string bytes);
    // The file's bytes' share of the memory budget, held as long as the graphic keeps them.
    virtual void HoldFileBytes(MemoryLease lease) { fileBytes_ = std::move(lease); }
    // Scaled to fill `dest`, for a preview: what the picture area would show at that size.
    virtual void DrawPreview(QImage& surface, const TRect& dest) { Draw(surface, dest, true); }
    // Whether drawing at its own size may be done a band of rows at a time (each band replays
    // nothing costly): true for pictures made of pixels.
    virtual bool DrawsInBands() const { return true; }

private:
    MemoryLease fileBytes_;
};

// Plain 24-bit pixels; read from a .bmp file.
class TBitmap : public TGraphic {
public:
    TBitmap() = default;
    explicit TBitmap(QImage pixels);
    int Width() const override { return pixels_.width(); }
    int Height() const override { return pixels_.height(); }
    void Draw(QImage& surface, const TRect& dest, bool stretch) override;
    void LoadFromBytes(std::string bytes) override;
    void HoldFileBytes(MemoryLease) override {}  // the bytes are gone once the pixels are read
    const QImage& Pixels() const { return pixels_; }

private:
    QImage pixels_;
    MemoryLease lease_;
};

// Copies `source` into `dest` of `surface`, nearest neighbour: every pixel shown is a source pixel.
void StretchNearest(const QImage& source, QImage& surface, const TRect& dest);
// Draws decoded pixels: stretched over `dest`, or at their own size from its top-left corner.
void DrawPixels(const QImage& pixels, QImage& surface, const TRect& dest, bool stretch);

// The picture at its own size over `background`, handed to `sink` a band of rows at a time
// from the top (a metafile: in one piece), so that no second full-size copy is made where the
// picture holds its pixels already. EOutOfMemory when even that does not fit the budget.
void DrawAtOwnSize(TGraphic& graphic, QRgb background, const std::function<void(const QImage& band, int top)>& sink);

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

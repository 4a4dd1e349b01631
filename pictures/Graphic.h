// SPDX-License-Identifier: MIT
#pragma once
// A picture of some kind, and the drawing of decoded pixels into a surface.
#include "PictureMemory.h"
#include "Rect.h"

#include <QImage>

#include <functional>
#include <string>

class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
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
    // Whether the last drawing (or the decoding it needed) ended early because its work meter
    // was spent: what shows is what was done until then.
    virtual bool StoppedByMeter() const { return false; }
    // The work the last drawing (or its decoding) charged its meter, in the meter's units.
    virtual double WorkDone() const { return 0; }
    // Starts, where it can run on a thread of its own, what the first drawing stretched over an
    // area of `area` pixels will need (a JPEG's decoding), so that it is done by then; that
    // drawing takes it, or its error, as its own. Nothing for pictures that have nothing to start.
    virtual void DecodeAhead(const QSize& /*area*/) {}

private:
    MemoryLease fileBytes_;
};

// Copies `source` into `dest` of `surface`, nearest neighbour: every pixel shown is a source pixel.
void StretchNearest(const QImage& source, QImage& surface, const TRect& dest);
// Draws decoded pixels: stretched over `dest`, or at their own size from its top-left corner.
void DrawPixels(const QImage& pixels, QImage& surface, const TRect& dest, bool stretch);

// The picture at its own size over `background`, handed to `sink` a band of rows at a time
// from the top (a metafile: in one piece), so that no second full-size copy is made where the
// picture holds its pixels already. EOutOfMemory when even that does not fit the budget.
void DrawAtOwnSize(TGraphic& graphic, QRgb background, const std::function<void(const QImage& band, int top)>& sink);

// SPDX-License-Identifier: MIT
#pragma once
// Metafiles: enhanced metafiles and placeable Windows metafiles, played by a player of our own
// into the picture area without anti-aliasing; text is smoothed as its font and the desktop ask.
#include "Graphic.h"

#include <QSizeF>
#include <QString>

#include <string>

inline constexpr const char* SInvalidMetafile = "Metafile is not valid";

// The face a metafile's text is drawn in where its font names `face`: the system's own faces
// by their names, Arial, Times New Roman and Courier New as their metric-compatible faces, any
// other as the desktop resolves it; no name at all as Arial.
QString MetafileFace(const QString& face);

class TMetafile : public TGraphic {
public:
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Enhanced() const { return enhanced_; }
    // Checks the header; EInvalidGraphic or EReadError when it is not a metafile we play.
    void LoadFromBytes(std::string bytes) override;
    // Plays the records scaled into `dest` (its frame when stretch is off); an unknown record is
    // skipped, one that does not fit the file ends the picture.
    void Draw(QImage& surface, const TRect& dest, bool stretch) override;
    // Every band would play every record again: drawn at its own size in one piece.
    bool DrawsInBands() const override { return false; }
    bool StoppedByMeter() const override { return stoppedByMeter_; }
    double WorkDone() const override { return workDone_; }

private:
    std::string data_;
    bool enhanced_ = false;
    int width_ = 0;
    int height_ = 0;
    // The frame: EMF in reference-device pixels, WMF in its own units.
    double frameLeft_ = 0, frameTop_ = 0, frameRight_ = 0, frameBottom_ = 0;
    QSizeF devicePixelsPerMm_{96.0 / 25.4, 96.0 / 25.4};  // the enhanced metafile's reference device
    std::uint16_t unitsPerInch_ = 0;
    bool stoppedByMeter_ = false;
    double workDone_ = 0;
};

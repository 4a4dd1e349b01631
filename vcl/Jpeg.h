#pragma once
// JPEG pictures through libjpeg: the header at loading, the pixels at the first drawing.
#include "Graphics.h"

#include <string>

inline constexpr const char* SJPEGError = "JPEG error #%d";
inline constexpr const char* SOutOfMemory = "Out of memory";

class TJPEGImage : public TGraphic {
public:
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // Keeps the bytes and reads the header; EJPEG when the library rejects it.
    void LoadFromBytes(std::string bytes) override;
    // Decodes on first use; an error there is raised once, later drawings show nothing.
    void Draw(QImage& surface, const TRect& dest, bool stretch) override;
    // The decoded 24-bit pixels; decodes on first use.
    const QImage& Bitmap();

private:
    std::string data_;
    int width_ = 0;
    int height_ = 0;
    bool decodeTried_ = false;
    QImage bitmap_;
};

// SPDX-License-Identifier: MIT
#include "JpegGraphic.h"

void TJPEGImage::LoadFromBytes(std::string bytes) {
    data_ = std::move(bytes);
    header_ = {};
    decodeTried_ = failed_ = false;
    full_ = sampled_ = QImage();
    fullLease_.Release();
    sampledLease_.Release();
    if (data_.empty()) return;  // no header to read; the first drawing reports it
    header_ = ReadJpegHeader(data_);
}

bool TJPEGImage::Decode(QImage& target, MemoryLease& lease, const QSize& sampledTo) {
    if (failed_) return false;
    const bool first = !decodeTried_;
    decodeTried_ = true;
    try {
        target = DecodeJpeg(data_, header_, sampledTo, lease);
        return true;
    } catch (const Exception&) {
        failed_ = true;
        if (first) throw;
        return false;
    }
}

const QImage& TJPEGImage::Bitmap() {
    if (full_.isNull()) Decode(full_, fullLease_, QSize());
    return full_;
}

void TJPEGImage::Draw(QImage& surface, const TRect& dest, bool stretch) {
    const QSize area(dest.Right - dest.Left, dest.Bottom - dest.Top);
    const bool sample = stretch && full_.isNull() && area.width() > 0 && area.height() > 0 &&
                        static_cast<long long>(area.width()) * area.height() < static_cast<long long>(Width()) * Height();
    if (!sample) {
        DrawPixels(Bitmap(), surface, dest, stretch);
        return;
    }
    if (sampled_.size() != area && !Decode(sampled_, sampledLease_, area)) return;
    StretchNearest(sampled_, surface, dest);
}

// SPDX-License-Identifier: MIT
#include "JpegGraphic.h"

void TJPEGImage::LoadFromBytes(std::string bytes) {
    ahead_ = {};  // waits for a decoding ahead of the old bytes to end
    data_ = std::move(bytes);
    header_ = {};
    decodeTried_ = failed_ = false;
    full_ = LeasedImage();
    sampled_ = LeasedImage();
    if (data_.empty()) return;  // no header to read; the first drawing reports it
    header_ = ReadJpegHeader(Data(), data_.size());
}

// A picture file's decoding has the meter of a drawing beside its own pixels' work: so a large
// photograph decodes whole, and a small picture that repeats its scans is refused.
LeasedImage TJPEGImage::DecodeOnItsMeter(const QSize& sampledTo) const {
    WorkMeter meter(picture_work::Budget() + JpegOwnWork(header_));
    try {
        return DecodeJpeg(Data(), data_.size(), header_, sampledTo, meter);
    } catch (const WorkSpent&) {
        RaiseJpegTooMuchWork();
    }
}

bool TJPEGImage::Decode(LeasedImage& target, const QSize& sampledTo) {
    if (failed_) return false;
    const bool first = !decodeTried_;
    decodeTried_ = true;
    try {
        target = DecodeOnItsMeter(sampledTo);  // replaced only on success
        return true;
    } catch (const Exception&) {
        failed_ = true;
        if (first) throw;
        return false;
    }
}

const QImage& TJPEGImage::Bitmap() {
    if (ahead_.valid()) TakeAhead(QSize());
    if (full_.IsNull()) Decode(full_, QSize());
    return full_.Image();
}

bool TJPEGImage::Samples(const QSize& area) const {
    return area.width() > 0 && area.height() > 0 &&
           static_cast<long long>(area.width()) * area.height() < static_cast<long long>(Width()) * Height();
}

void TJPEGImage::DecodeAhead(const QSize& area) {
    if (ahead_.valid() || decodeTried_ || data_.empty() || !Samples(area)) return;
    aheadArea_ = area;
    ahead_ = std::async(std::launch::async, [this, area] { return DecodeOnItsMeter(area); });
}

void TJPEGImage::TakeAhead(const QSize& area) {
    std::future<LeasedImage> ahead = std::move(ahead_);
    if (area != aheadArea_) {
        ahead.wait();
        return;  // a decoding at another size, or its error, is not this drawing's
    }
    decodeTried_ = true;
    try {
        sampled_ = ahead.get();
    } catch (const Exception&) {
        failed_ = true;
        throw;  // the first decoding's error, raised as Decode raises it
    }
}

void TJPEGImage::Draw(QImage& surface, const TRect& dest, bool stretch) {
    const QSize area(dest.Right - dest.Left, dest.Bottom - dest.Top);
    if (ahead_.valid()) TakeAhead(stretch ? area : QSize());
    const bool sample = stretch && full_.IsNull() && Samples(area);
    if (!sample) {
        DrawPixels(Bitmap(), surface, dest, stretch);
        return;
    }
    if (sampled_.Image().size() != area && !Decode(sampled_, area)) return;
    StretchNearest(sampled_.Image(), surface, dest);
}

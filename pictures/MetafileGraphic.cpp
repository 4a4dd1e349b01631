// SPDX-License-Identifier: MIT
#include "MetafileGraphic.h"

#include "ByteReader.h"
#include "MetafileCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Recognises an enhanced or a placeable Windows metafile by its header, takes the frame and the
// size at 96 pixels an inch from it, and plays the kept bytes when drawn. LoadFromBytes has to
// succeed before Draw, because the frame, the units and enhanced_ it leaves decide the mapping and
// the player there. Bytes that match neither header raise EInvalidGraphic, and an enhanced file
// shorter than it claims raises EReadError.
[[noreturn]] void Invalid() { throw EInvalidGraphic(SInvalidMetafile); }

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;  // [MS-WMF] 2.3.2.3 META_PLACEABLE
constexpr std::uint32_t kEmfSignature = 0x464D4520u;  // " EMF": [MS-EMF] 2.2.9 Header, in 2.3.4.2 EMR_HEADER
constexpr std::size_t kEmfHeaderBytes = 88;

}  // namespace

void TMetafile::LoadFromBytes(std::string bytes) {
    data_ = std::move(bytes);
    const std::size_t n = data_.size();
    ByteReader in(data_);
    // 44 bytes reach just past the signature at 40. Without a match the bytes are still tried as a
    // placeable file below.
    if (n >= 44) {
        in.Seek(0);
        const std::uint32_t type = in.U32();
        in.Seek(40);
        if (type == 1 && in.U32() == kEmfSignature) {
            if (n < kEmfHeaderBytes) throw EReadError(SReadError);  // the header itself is cut short
            in.U32();  // version
            const std::uint32_t total = in.U32();
            if (total > n) throw EReadError(SReadError);
            in.Seek(24);
            const double fl = in.I32(), ft = in.I32(), fr = in.I32(), fb = in.I32();
            in.Seek(72);
            // A device of 1920 pixels over 508 mm gives 1920 / 50800 = 0.0378 pixels per 0.01 mm.
            // A size of zero or less takes the 96 pixel fallback, so nothing is divided by it.
            const double devW = in.I32(), devH = in.I32(), mmW = in.I32(), mmH = in.I32();
            // The frame (0.01 mm) in pixels of the reference device, and at 96 pixels an inch.
            const double px = (devW > 0 && mmW > 0) ? devW / (mmW * 100.0) : 96.0 / 2540.0;
            const double py = (devH > 0 && mmH > 0) ? devH / (mmH * 100.0) : 96.0 / 2540.0;
            devicePixelsPerMm_ = QSizeF(px * 100.0, py * 100.0);
            frameLeft_ = fl * px;
            frameTop_ = ft * py;
            frameRight_ = fr * px;
            frameBottom_ = fb * py;
            // A frame from 0 to 5080 is two inches, so 192 pixels. Clamping before rounding turns
            // a reversed frame into 0 and keeps a huge one within an int.
            width_ = static_cast<int>(std::lround(std::clamp((fr - fl) * 96.0 / 2540.0, 0.0, 65535.0)));
            height_ = static_cast<int>(std::lround(std::clamp((fb - ft) * 96.0 / 2540.0, 0.0, 65535.0)));
            enhanced_ = true;
            // Bytes past the size the header states are dropped, so the player does not see them.
            data_.resize(total);
            return;
        }
    }
    if (n >= 22) {
        in.Seek(0);
        if (in.U32() == kPlaceableKey) {
            in.Seek(0);
            std::uint16_t sum = 0;
            // The checksum is the XOR of the ten 16-bit words before it; the loop leaves the
            // reader on it, at byte 20.
            for (int i = 0; i < 10; ++i) sum ^= in.U16();
            if (sum == in.U16()) {
                in.Seek(6);
                frameLeft_ = in.I16();
                frameTop_ = in.I16();
                frameRight_ = in.I16();
                frameBottom_ = in.I16();
                unitsPerInch_ = in.U16();
                // Zero units an inch would divide by zero, so 1440 stands in; Draw repeats this
                // because the field keeps the zero.
                const double inch = unitsPerInch_ != 0 ? unitsPerInch_ : 1440;
                width_ = static_cast<int>(std::lround(std::abs(frameRight_ - frameLeft_) * 96.0 / inch));
                height_ = static_cast<int>(std::lround(std::abs(frameBottom_ - frameTop_) * 96.0 / inch));
                enhanced_ = false;
                return;
            }
        }
    }
    Invalid();
}

void TMetafile::Draw(QImage& surface, const TRect& dest, bool stretch) {
    TRect target = dest;
    if (!stretch) {
        target.Right = dest.Left + width_;
        target.Bottom = dest.Top + height_;
    }
    const double w = target.Right - target.Left, h = target.Bottom - target.Top;
    if (w <= 0 || h <= 0 || data_.empty()) return;
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setClipRect(QRect(target.Left, target.Top, static_cast<int>(w), static_cast<int>(h)));
    // One meter for the whole drawing, however large the surface.
    WorkMeter meter;
    // The destructor copies the meter's result on each way out from here, an early return or an
    // exception included. It is declared after the meter, so it runs while the meter still exists.
    struct Report {
        WorkMeter& meter;
        TMetafile& picture;
        ~Report() {
            picture.stoppedByMeter_ = meter.Exhausted();
            picture.workDone_ = meter.Spent();
        }
    } report{meter, *this};
    if (enhanced_) {
        const double fw = frameRight_ - frameLeft_, fh = frameBottom_ - frameTop_;
        if (fw == 0 || fh == 0) return;
        // Applied left to right: the frame's corner goes to the origin, is scaled, then moved to
        // the target. With a frame from 100 to 300 and w = 400, x = 200 lands 200 pixels right of
        // target.Left.
        const QTransform toDest = QTransform::fromTranslate(-frameLeft_, -frameTop_) * QTransform::fromScale(w / fw, h / fh) *
                                  QTransform::fromTranslate(target.Left, target.Top);
        MetafileCanvas canvas(painter, toDest, true, 1, meter);
        canvas.SetDevicePixelsPerMm(devicePixelsPerMm_);
        PlayEnhancedMetafile(canvas, data_);
    } else {
        const double inch = unitsPerInch_ != 0 ? unitsPerInch_ : 1440;
        MetafileCanvas canvas(painter, QTransform::fromTranslate(target.Left, target.Top), false, inch / 96.0, meter);
        DcState& dc = canvas.Dc();
        // Set before playing starts. A frame 3000 units wide in 200 pixels scales by 200 / 3000.
        dc.mapMode = 8;  // anisotropic: the frame fills the destination
        dc.windowOrg = QPointF(frameLeft_, frameTop_);
        dc.windowExt = QSizeF(frameRight_ - frameLeft_, frameBottom_ - frameTop_);
        dc.viewportExt = QSizeF(w, h);
        // The screen the system converts it on: 1024 x 768 pixels over 271 x 203 mm, the frame
        // on it as many pixels as its size in hundredths of a millimetre makes.
        const double wideMm = std::abs(frameRight_ - frameLeft_) * 25.4 / inch, highMm = std::abs(frameBottom_ - frameTop_) * 25.4 / inch;
        // Screen pixels to one target pixel: a frame an inch wide makes round(25.4 * 1024 / 271) =
        // 96, so w = 192 gives 0.5.
        canvas.SetConversionScreen(QSizeF(std::round(wideMm * 1024 / 271) / w, std::round(highMm * 768 / 203) / h));
        // Playing starts after the 22 bytes of the placeable header.
        PlayWindowsMetafile(canvas, data_, 22);
    }
}

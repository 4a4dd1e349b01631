// SPDX-License-Identifier: MIT
// Reading a record's values, every read inside the record.
#include "MetafileRecord.h"

#include <cmath>
#include <cstring>

// Building the value from the highest byte down makes it independent of the host's byte order: 78
// 56 34 12 gives 0x12345678.
std::uint32_t MetafileRecord::U32() {
    Need(4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | Byte(pos_ + static_cast<std::size_t>(i));
    pos_ += 4;
    return v;
}

std::uint16_t MetafileRecord::U16() {
    Need(2);
    const auto v = static_cast<std::uint16_t>(Byte(pos_) | (Byte(pos_ + 1) << 8));
    pos_ += 2;
    return v;
}

float MetafileRecord::F32() {
    const std::uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, 4);
    // A NaN or an infinity would otherwise spread through every point a transform maps.
    return std::isfinite(f) ? f : 0.0f;
}

std::string MetafileRecord::Bytes(std::size_t at, std::size_t n) const {
    // Subtracting instead of adding at and n keeps a huge n from wrapping past the test. The read
    // position is not moved.
    if (at > size_ || n > size_ - at) throw EndOfPicture{};
    return data_.substr(start_ + at, n);
}

// Each compound read takes its parts one statement at a time: the order of arguments in one
// call is unspecified.
// [MS-WMF] 2.2.2.19 RectL.
QRectF MetafileRecord::RectL() {
    const double l = I32(), t = I32(), r = I32(), b = I32();
    return QRectF(QPointF(l, t), QPointF(r, b));
}

// [MS-WMF] 2.2.2.18 Rect.
QRectF MetafileRecord::RectS() {
    const double b = I16(), r = I16(), t = I16(), l = I16();
    return QRectF(QPointF(l, t), QPointF(r, b));
}

// [MS-WMF] 2.2.2.15 PointL.
QPointF MetafileRecord::PointL() {
    const double x = I32();
    return QPointF(x, I32());
}

// [MS-WMF] 2.2.2.16 PointS.
QPointF MetafileRecord::PointS() {
    const double x = I16();
    return QPointF(x, I16());
}

QPointF MetafileRecord::PointYX() {
    const double y = I16();
    return QPointF(I16(), y);
}

// [MS-WMF] 2.2.2.22 SizeL.
QSizeF MetafileRecord::SizeL() {
    const double w = I32();
    return QSizeF(w, I32());
}

// [MS-EMF] 2.2.28 XForm.
QTransform MetafileRecord::Xform() {
    const double m11 = F32(), m12 = F32(), m21 = F32(), m22 = F32(), dx = F32(), dy = F32();
    return QTransform(m11, m12, m21, m22, dx, dy);
}

QPolygonF MetafileRecord::Points(std::uint32_t count, bool small) {
    // The whole array is checked before memory is reserved, so a false count ends the picture
    // without a large allocation.
    Need(static_cast<std::size_t>(count) * (small ? 4 : 8));
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(count));
    for (std::uint32_t i = 0; i < count; ++i) poly << (small ? PointS() : PointL());
    return poly;
}

// [MS-WMF] 2.2.2.8 ColorRef.
QColor ColorRef(std::uint32_t c) {
    // Red is the lowest byte and the top byte is ignored: 0x00FF8000 gives red 0, green 128, blue
    // 255.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

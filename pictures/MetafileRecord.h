// SPDX-License-Identifier: MIT
#pragma once
// The record reader both metafile players use: a record's bytes, read little-endian, every
// read inside the record.
#include "MetafileLimits.h"

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <cstdint>
#include <string>

// A record's bytes; every read stays inside them. Little-endian, as both formats store them.
class MetafileRecord {
public:
    MetafileRecord(const std::string& data, std::size_t start, std::size_t size) : data_(data), start_(start), size_(size) {}
    std::size_t Size() const { return size_; }
    std::size_t Pos() const { return pos_; }
    std::size_t Left() const { return pos_ < size_ ? size_ - pos_ : 0; }
    void Seek(std::size_t pos) { pos_ = pos; }
    void Skip(std::size_t n) {
        Need(n);
        pos_ += n;
    }
    void Need(std::size_t n) const {
        if (pos_ > size_ || n > size_ - pos_) throw EndOfPicture{};
    }
    std::uint32_t U32();
    std::uint16_t U16();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    float F32();  // not finite: 0
    std::string Bytes(std::size_t at, std::size_t n) const;
    // The file's bytes, and where n bytes at `at` of this record lie in them (no copy is made).
    const std::string& FileBytes() const { return data_; }
    std::size_t InFile(std::size_t at, std::size_t n) const {
        if (at > size_ || n > size_ - at) throw EndOfPicture{};
        return start_ + at;
    }
    // The formats' compound values.
    QRectF RectL();     // left, top, right, bottom as 32-bit values
    QRectF RectS();     // bottom, right, top, left as 16-bit values
    QPointF PointL();   // x, y as 32-bit values
    QPointF PointS();   // x, y as 16-bit values
    QPointF PointYX();  // y, x as 16-bit values
    QSizeF SizeL();     // width, height as 32-bit values
    QTransform Xform();
    QPolygonF Points(std::uint32_t count, bool small);

private:
    std::uint32_t Byte(std::size_t at) const { return static_cast<unsigned char>(data_[start_ + at]); }
    const std::string& data_;
    std::size_t start_, size_, pos_ = 0;
};

QColor ColorRef(std::uint32_t c);

// SPDX-License-Identifier: MIT
#pragma once
// Little-endian reads from a file's bytes that never run past the end: a read that would
// raises EReadError "Stream read error".
#include "codes/Exception.h"

#include <cstdint>
#include <string>

// Walks a cursor through a borrowed string, assembling integers low byte first whatever the host's
// byte order. Each read passes Need before touching data, so one that fails leaves the position
// where it was.
inline constexpr const char* SReadError = "Stream read error";

class ByteReader {
public:
    explicit ByteReader(const std::string& bytes, std::size_t pos = 0) : data_(bytes), pos_(pos) {}
    std::size_t Pos() const { return pos_; }
    std::size_t Size() const { return data_.size(); }
    // Seek checks nothing, so the position may lie past the end; counting zero bytes left there
    // keeps the subtraction from wrapping.
    std::size_t Left() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
    void Seek(std::size_t pos) { pos_ = pos; }
    void Need(std::size_t n) const {
        if (n > Left()) throw EReadError(SReadError);
    }
    void Skip(std::size_t n) {
        Need(n);
        pos_ += n;
    }
    std::uint8_t U8() {
        Need(1);
        return static_cast<std::uint8_t>(data_[pos_++]);
    }
    std::uint16_t U16() {
        Need(2);
        const auto v = static_cast<std::uint16_t>(Byte(0) | (Byte(1) << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t U32() {
        Need(4);
        // Bytes 78 56 34 12 give 0x12345678.
        const std::uint32_t v = Byte(0) | (Byte(1) << 8) | (Byte(2) << 16) | (static_cast<std::uint32_t>(Byte(3)) << 24);
        pos_ += 4;
        return v;
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

private:
    std::uint32_t Byte(std::size_t i) const { return static_cast<unsigned char>(data_[pos_ + i]); }
    // A reference, not a copy: the string must outlive the reader.
    const std::string& data_;
    std::size_t pos_;
};

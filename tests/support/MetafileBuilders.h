// SPDX-License-Identifier: MIT
#pragma once
// Small metafiles built record by record for the tests, and what the tests read back from them:
// an enhanced metafile builder, a placeable Windows metafile around records, font and text
// records, and the picture area a metafile is played into.
#include "MetafileGraphic.h"
#include "Rect.h"

#include "support/HostileFiles.h"
#include "support/MetafileRecordTypes.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// An enhanced metafile: a reference device of 10 pixels a millimetre, a frame of 100 x 50 pixels.
class Emf {
public:
    Emf& Record(std::uint32_t type, std::initializer_list<std::uint32_t> params) {
        return RecordList(type, std::vector<std::uint32_t>(params));
    }
    Emf& RecordList(std::uint32_t type, const std::vector<std::uint32_t>& params) {
        body_.u32(type);
        body_.u32(8 + 4 * static_cast<std::uint32_t>(params.size()));
        for (std::uint32_t p : params) body_.u32(p);
        ++records_;
        return *this;
    }
    // The reference device (pixels and millimetres) and the frame (0.01 mm) the header names.
    Emf& Device(std::int32_t pixelsW, std::int32_t pixelsH, std::int32_t mmW, std::int32_t mmH, std::int32_t frameW, std::int32_t frameH) {
        device_ = {pixelsW, pixelsH, mmW, mmH};
        frame_ = {frameW, frameH};
        return *this;
    }
    std::string Bytes(std::int64_t claimedExtra = 0) const {
        ByteWriter h;
        h.u32(1); h.u32(88);
        h.i32(0); h.i32(0); h.i32(99); h.i32(49);          // bounds
        h.i32(frameOrigin_[0]); h.i32(frameOrigin_[1]); h.i32(frameOrigin_[0] + frame_[0]); h.i32(frameOrigin_[1] + frame_[1]);  // frame, 0.01 mm
        h.u32(0x464D4520); h.u32(0x10000);
        const std::size_t total = 88 + body_.b.size() + 20;
        h.u32(static_cast<std::uint32_t>(static_cast<std::int64_t>(total) + claimedExtra));
        h.u32(records_ + 2); h.u16(4); h.u16(0); h.u32(0); h.u32(0); h.u32(0);
        h.i32(device_[0]); h.i32(device_[1]); h.i32(device_[2]); h.i32(device_[3]);  // device pixels and millimetres
        ByteWriter eof;
        eof.u32(14); eof.u32(20); eof.u32(0); eof.u32(16); eof.u32(20);
        return h.b + body_.b + eof.b;
    }

private:
    std::array<std::int32_t, 4> device_{1000, 1000, 100, 100};
    std::array<std::int32_t, 2> frame_{1000, 500};
    std::array<std::int32_t, 2> frameOrigin_{0, 0};

public:
    // Where the frame begins, in 0.01 mm.
    Emf& FrameAt(std::int32_t left, std::int32_t top) {
        frameOrigin_ = {left, top};
        return *this;
    }

private:
    ByteWriter body_;
    std::uint32_t records_ = 0;
};

inline constexpr QRgb kBackground = 0xFF073856;

inline QImage Play(TMetafile& m) {
    QImage area(521, 249, QImage::Format_RGB32);
    area.fill(kBackground);
    m.Draw(area, TRect{0, 0, 521, 249}, true);
    return area;
}

// A 2 x 1 picture of red and blue stretched over the whole area: red on the left, blue on the right.
inline void ExpectRedThenBlueFillTheArea(const std::string& bytes) {
    TMetafile m;
    m.LoadFromBytes(bytes);
    const QImage area = Play(m);
    EXPECT_EQ(area.pixel(100, 100), 0xFFFF0000u);
    EXPECT_EQ(area.pixel(400, 200), 0xFF0000FFu);
}

inline std::string LoadMessage(const std::string& bytes) {
    try {
        TMetafile m;
        m.LoadFromBytes(bytes);
        return "loaded";
    } catch (const Exception& e) {
        return e.Message();
    }
}

inline Emf Shapes() {
    Emf e;
    e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x000000FF, 0})            // brush 1: solid red
        .Record(EMR_SELECTOBJECT, {1})
        .Record(EMR_SELECTOBJECT, {NULL_PEN})                  // the stock null pen
        .Record(EMR_RECTANGLE, {0, 0, 50, 50})                // rectangle over the left half
        .Record(EMR_CREATEBRUSHINDIRECT, {2, 0, 0x00FF0000, 0})         // brush 2: solid blue
        .Record(EMR_SELECTOBJECT, {2})
        .Record(EMR_ELLIPSE, {60, 10, 90, 40});             // ellipse on the right
    return e;
}

// A font record: height (below 0 the characters', above the cell's), escapement in tenths of a
// degree, face Liberation Sans unless another is named, width (the characters' average) 0 for
// the face's own, and the quality (DEFAULT_QUALITY 0, NONANTIALIASED_QUALITY 3, ANTIALIASED_QUALITY 4).
inline std::vector<std::uint32_t> FontRecord(std::uint32_t index, std::int32_t height, std::int32_t escapement,
                                             const std::u16string& face = u"Liberation Sans", std::int32_t width = 0, std::uint8_t quality = 0) {
    std::vector<std::uint32_t> v = {index, static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(width),
                                    static_cast<std::uint32_t>(escapement), 0, 400, 0, std::uint32_t{quality} << 16};
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t lo = 2 * i < static_cast<int>(face.size()) ? face[2 * i] : 0;
        const std::uint32_t hi = 2 * i + 1 < static_cast<int>(face.size()) ? face[2 * i + 1] : 0;
        v.push_back(lo | (hi << 16));
    }
    return v;
}

// ExtTextOutW at (x, y) with the characters' advances when given.
inline std::vector<std::uint32_t> TextRecord(int x, int y, const std::u16string& text, const std::vector<int>& dx = {}) {
    const auto chars = static_cast<std::uint32_t>(text.size());
    const std::uint32_t words = (chars + 1) / 2;
    std::vector<std::uint32_t> v = {0, 0, 0, 0, 1, 0x3F800000, 0x3F800000, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                    chars, 76, 0, 0, 0, 0, 0, dx.empty() ? 0u : 76 + 4 * words};
    for (std::uint32_t i = 0; i < words; ++i)
        v.push_back(text[2 * i] | (2 * i + 1 < chars ? static_cast<std::uint32_t>(text[2 * i + 1]) << 16 : 0u));
    for (int d : dx) v.push_back(static_cast<std::uint32_t>(d));
    return v;
}

inline QRect Ink(const QImage& area, QRgb colour) {
    QRect ink;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (area.pixel(x, y) == colour) ink |= QRect(x, y, 1, 1);
    return ink;
}

// Fonts need the application object; the offscreen platform is enough for them.
inline void NeedFonts() {
    static int argc = 1;
    static char name[] = "test_graphics";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* gui = QGuiApplication::instance() == nullptr ? new QGuiApplication(argc, argv) : nullptr;
    (void)gui;
}

// A picture of one record, its parameters followed by `bytes` (whole words), played in the area.
inline QImage PlayWithBytes(TMetafile& m, std::uint32_t type, std::vector<std::uint32_t> params, const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; i += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, bytes + i, std::min<std::size_t>(4, size - i));
        params.push_back(word);
    }
    Emf e;
    e.RecordList(type, params);
    m.LoadFromBytes(e.Bytes());
    return Play(m);
}

inline std::string Placeable(const std::string& records, bool goodChecksum = true, int left = 0, int top = 0) {
    ByteWriter h;
    h.u32(0x9AC6CDD7); h.u16(0);
    h.u16(left); h.u16(top); h.u16(left + 1000); h.u16(top + 500);   // bounding box
    h.u16(1000);                                   // units an inch
    h.u32(0);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2) sum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(h.b[i]) | (static_cast<unsigned char>(h.b[i + 1]) << 8));
    h.u16(goodChecksum ? sum : sum ^ 1);
    ByteWriter meta;
    // Room for 4096 objects in the table.
    meta.u16(1); meta.u16(9); meta.u16(0x300); meta.u32(static_cast<std::uint32_t>(9 + records.size() / 2 + 3)); meta.u16(4096); meta.u32(8); meta.u16(0);
    ByteWriter eof;
    eof.u32(3); eof.u16(0);
    return h.b + meta.b + records + eof.b;
}

// A 1 x 2, 24-bit DIB, red above blue, stored bottom-up or top-down: its header, then its rows.
inline std::vector<std::uint32_t> RedAboveBlue(bool topDown) {
    constexpr std::uint32_t red = 0x00FF0000, blue = 0x000000FF;  // B G R and a byte of padding
    return {40, 1, topDown ? static_cast<std::uint32_t>(-2) : 2u, 1 | (24u << 16), 0, 8, 0, 0, 0, 0,
            topDown ? red : blue, topDown ? blue : red};
}

inline std::vector<int> Words(const std::vector<std::uint32_t>& dwords) {
    std::vector<int> words;
    for (std::uint32_t d : dwords) {
        words.push_back(static_cast<int>(d & 0xFFFF));
        words.push_back(static_cast<int>(d >> 16));
    }
    return words;
}

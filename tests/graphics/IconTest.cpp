// SPDX-License-Identifier: MIT
// Icons: the directory at loading, the nearest-to-standard picture at the first drawing, with its
// mask or alpha letting the background through; PNG-compressed entries.
#include "Rect.h"
#include "IconGraphic.h"
#include "ReaderTable.h"
#include "codes/Exception.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <fstream>

namespace {

// Builds icon files in memory and checks what TIcon makes of them. Bytes writes little-endian
// fields, Dib4 and Png each make one picture, and Icon puts such pictures behind a directory. The
// tests load the result, then either keep the error text or draw over a plain background and read
// pixels back. Loading and drawing are checked apart because damage inside a picture shows only at
// drawing. The last test uses no TIcon: it compares generated image files with one another.
struct Bytes {
    std::string b;
    void u8(int v) { b += static_cast<char>(v & 0xFF); }
    void u16(int v) { u8(v); u8(v >> 8); }
    // Lowest byte first: 0x00FF0000 becomes 00 00 FF 00, which a DIB palette reads as blue 0,
    // green 0, red 255.
    void u32(std::uint32_t v) { for (int i = 0; i < 4; ++i) u8(static_cast<int>(v >> (8 * i))); }
};

// A 4-bit DIB of size n x n: left half red, right half blue; the mask makes the top row transparent.
std::string Dib4(int n) {
    Bytes d;
    // The height is given as 2 * n because in an icon it counts the colour rows and the mask rows
    // together.
    d.u32(40); d.u32(static_cast<std::uint32_t>(n)); d.u32(static_cast<std::uint32_t>(2 * n)); d.u16(1); d.u16(4);
    d.u32(0); d.u32(0); d.u32(0); d.u32(0); d.u32(16); d.u32(0);
    for (int i = 0; i < 16; ++i) d.u32(i == 1 ? 0x00FF0000u : i == 2 ? 0x000000FFu : 0u);  // 1 red, 2 blue
    // Rows are padded to whole 4-byte units: 40 pixels are 160 bits, so 20 bytes. At two pixels a
    // byte, the first n / 4 bytes are the red half.
    const int stride = ((n * 4 + 31) / 32) * 4;
    for (int row = 0; row < n; ++row)
        for (int i = 0; i < stride; ++i) d.u8(i < n / 4 ? 0x11 : i < n / 2 ? 0x22 : 0);
    const int maskStride = ((n + 31) / 32) * 4;
    for (int row = 0; row < n; ++row)  // bottom-up: the last row is the picture's top
        for (int i = 0; i < maskStride; ++i) d.u8(row == n - 1 ? 0xFF : 0x00);
    return d.b;
}

std::string Png(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(qRgba(0, 255, 0, 255));
    // One clear corner in an opaque green picture shows whether alpha is respected.
    img.setPixel(0, 0, qRgba(0, 0, 0, 0));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return out.toStdString();
}

struct Entry {
    int size;
    int bits;
    std::string data;
};

std::string Icon(const std::vector<Entry>& entries, int type = 1) {
    Bytes f;
    f.u16(0); f.u16(type); f.u16(static_cast<int>(entries.size()));
    // Pictures start after the 6-byte header and 16 bytes for each entry, so a single picture
    // begins at 22.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (const auto& e : entries) {
        // A size of 256 does not fit in a byte; the format writes it as 0.
        f.u8(e.size == 256 ? 0 : e.size); f.u8(e.size == 256 ? 0 : e.size); f.u8(0); f.u8(0);
        f.u16(1); f.u16(e.bits); f.u32(static_cast<std::uint32_t>(e.data.size())); f.u32(offset);
        offset += static_cast<std::uint32_t>(e.data.size());
    }
    for (const auto& e : entries) f.b += e.data;
    return f.b;
}

// Fully opaque, because pixel() on an RGB32 image reports alpha as 0xFF.
constexpr QRgb kBackground = 0xFF073856;

QImage Area(TIcon& icon) {
    QImage area(521, 249, QImage::Format_RGB32);
    area.fill(kBackground);
    // The whole area is offered with stretching on, yet the icon is expected to keep to its 32 x
    // 32 corner.
    icon.Draw(area, TRect{0, 0, 521, 249}, true);
    return area;
}

// Only loads and never draws, so errors in the picture data don't appear here.
std::string LoadMessage(const std::string& bytes) {
    try {
        TIcon icon;
        icon.LoadFromBytes(bytes);
        return "loaded";
    } catch (const Exception& e) {
        return e.Message();
    }
}

TEST(Icon, ShowsAtTheStandardSizeInTheCornerWithTheMaskAsTransparency) {
    TIcon icon;
    icon.LoadFromBytes(Icon({{32, 4, Dib4(32)}}));
    EXPECT_EQ(icon.Width(), 32);
    const QImage area = Area(icon);
    EXPECT_EQ(area.pixel(0, 0), kBackground);     // masked top row
    EXPECT_EQ(area.pixel(31, 0), kBackground);
    EXPECT_EQ(area.pixel(0, 1), 0xFFFF0000u);     // red half
    EXPECT_EQ(area.pixel(20, 31), 0xFF0000FFu);   // blue half
    EXPECT_EQ(area.pixel(32, 5), kBackground);    // nothing beyond the standard size
    EXPECT_EQ(area.pixel(300, 200), kBackground);
}

TEST(Icon, PicksTheEntryNearestTheStandardSizeAndScalesItThere) {
    TIcon icon;
    // Distances from 32 are 16, 16 and 8, so the 40-pixel entry wins although it is listed last.
    icon.LoadFromBytes(Icon({{16, 4, Dib4(16)}, {48, 32, Png(48, 48)}, {40, 4, Dib4(40)}}));
    EXPECT_EQ(icon.Width(), 40);
    const QImage area = Area(icon);
    // Row 2 of 32 falls at about row 2.5 of 40, clear of the masked top row.
    EXPECT_EQ(area.pixel(1, 2), 0xFFFF0000u);
    EXPECT_EQ(area.pixel(32, 2), kBackground);
}

TEST(Icon, PngEntriesUseTheirAlpha) {
    TIcon icon;
    icon.LoadFromBytes(Icon({{32, 32, Png(32, 32)}}));
    const QImage area = Area(icon);
    EXPECT_EQ(area.pixel(0, 0), kBackground);
    EXPECT_EQ(area.pixel(5, 5), 0xFF00FF00u);
}

TEST(Icon, HeaderFailuresAtLoading) {
    EXPECT_EQ(LoadMessage(Icon({{32, 4, Dib4(32)}}, 2)), "Icon image is not valid");
    EXPECT_EQ(LoadMessage(Icon({{32, 4, Dib4(32)}}, 0)), "loaded");
    EXPECT_EQ(LoadMessage(""), "Stream read error");
    // Twelve bytes hold the 6-byte header and only 6 of the entry's 16.
    EXPECT_EQ(LoadMessage(Icon({{32, 4, Dib4(32)}}).substr(0, 12)), "Stream read error");  // directory cut short
    EXPECT_EQ(LoadMessage(Icon({})), "Icon image is not valid");
}

TEST(Icon, DamageBeyondTheHeaderIsReportedAtTheFirstDrawingOnce) {
    // The directory still promises 744 bytes, but 60 remain: the 40-byte header and five palette
    // colours.
    for (const std::string& damaged : {Icon({{32, 4, Dib4(32)}}).substr(0, 22 + 60),  // pixels cut short
                                        Icon({{32, 32, Png(32, 32).substr(0, 40)}}),  // PNG cut short
                                        Icon({{32, 4, std::string(60, 'x')}})}) {
        TIcon icon;
        icon.LoadFromBytes(damaged);
        QImage area(521, 249, QImage::Format_RGB32);
        area.fill(kBackground);
        std::string first = "none", second = "none";
        try { icon.Draw(area, TRect{0, 0, 521, 249}, true); } catch (const Exception& e) { first = e.Message(); }
        // The same icon is drawn again: the first failure must not be repeated.
        try { icon.Draw(area, TRect{0, 0, 521, 249}, true); } catch (const Exception& e) { second = e.Message(); }
        EXPECT_TRUE(first == "Stream read error" || first == "Icon image is not valid") << first;
        EXPECT_EQ(second, "none");
        EXPECT_EQ(area.pixel(300, 200), kBackground);
    }
}

TEST(Icon, TheReaderTableSendsIcoFilesHere) {
    const std::string path = ::testing::TempDir() + "Sonne.ICO";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(path, std::ios::binary) << Icon({{32, 4, Dib4(32)}});
    auto picture = ReadPictureFile(path);
    EXPECT_NE(dynamic_cast<TIcon*>(picture.get()), nullptr);
}

}  // namespace

namespace {

// The desktop's icons are the main icon's design at every size; at 32 pixels, its very pixels.
TEST(ThemeIcons, ThirtyTwoPixelsAreTheMainIcon) {
    const QImage main(GENERATED_DIR "/MAINICON.xpm", "XPM");
    const QImage theme(GENERATED_DIR "/hicolor/32x32/apps/pigmento.png", "PNG");
    // An image that failed to load has size 0 x 0, so the checks stop here before any pixel is
    // read.
    ASSERT_EQ(main.size(), QSize(32, 32));
    ASSERT_EQ(theme.size(), main.size());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(theme.pixel(x, y), main.pixel(x, y)) << x << "," << y;
    for (int size : {16, 24, 48, 64, 128, 256}) {
        const QImage icon(QString(GENERATED_DIR "/hicolor/%1x%1/apps/pigmento.png").arg(size), "PNG");
        ASSERT_EQ(icon.size(), QSize(size, size));
        // Half the size matches 16 of 32, so each edge midpoint is compared with its counterpart
        // at 32 pixels.
        EXPECT_EQ(icon.pixel(0, size / 2), main.pixel(0, 16)) << size;                 // red on the left
        EXPECT_EQ(icon.pixel(size - 1, size / 2), main.pixel(31, 16)) << size;         // blue on the right
        EXPECT_EQ(icon.pixel(size / 2, 0), main.pixel(16, 0)) << size;                 // green in the middle
    }
}

}  // namespace

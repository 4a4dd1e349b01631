// SPDX-License-Identifier: MIT
// Bitmaps of every variant real files use, against reference pictures; damaged files.
#include "BitmapReader.h"
#include "Rect.h"
#include "JpegGraphic.h"
#include "ReaderTable.h"
#include "codes/Exception.h"

#include "support/HeapPeakCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

const std::string kData = TESTDATA_DIR "/bmp/";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Outcome(const std::string& bytes) {
    try {
        const QImage img = ReadBitmapFile(bytes).Image();
        return "picture " + std::to_string(img.width()) + "x" + std::to_string(img.height());
    } catch (const EOutOfMemory& e) {
        return "EOutOfMemory: " + e.Message();
    } catch (const EReadError& e) {
        return "EReadError: " + e.Message();
    } catch (const EInvalidGraphic& e) {
        return "EInvalidGraphic: " + e.Message();
    }
}

// Sets the headers' file size and pixel data size to what the file holds.
void SetImageSize(std::string& bmp, std::size_t offBits) {
    const auto n = static_cast<std::uint32_t>(bmp.size() - offBits), total = static_cast<std::uint32_t>(bmp.size());
    for (int i = 0; i < 4; ++i) {
        bmp[34 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        bmp[2 + i] = static_cast<char>((total >> (8 * i)) & 0xFF);
    }
}

struct GoodFile {
    const char* file;
    const char* reference;
};
void PrintTo(const GoodFile& f, std::ostream* os) { *os << f.file << " against " << f.reference; }

class GoodBitmap : public ::testing::TestWithParam<GoodFile> {};

TEST_P(GoodBitmap, ShowsTheReferencePicture) {
    auto picture = ReadPictureFile(kData + GetParam().file);
    const QImage ref = QImage(QString::fromStdString(kData + GetParam().reference)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(ref.isNull());
    ASSERT_EQ(picture->Width(), ref.width());
    ASSERT_EQ(picture->Height(), ref.height());
    QImage shown(ref.width(), ref.height(), QImage::Format_RGB32);
    shown.fill(0);
    picture->Draw(shown, TRect{0, 0, ref.width(), ref.height()}, false);
    int differ = 0;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x) differ += (shown.pixel(x, y) & 0xFFFFFF) != (ref.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, GoodBitmap,
    ::testing::Values(GoodFile{"pal1.bmp", "ref-pal1.png"}, GoodFile{"pal1bg.bmp", "ref-pal1bg.png"},
                      GoodFile{"pal4.bmp", "ref-pal4.png"}, GoodFile{"pal4rle.bmp", "ref-pal4.png"},
                      GoodFile{"pal8.bmp", "ref-pal8.png"}, GoodFile{"pal8os2.bmp", "ref-pal8.png"},
                      GoodFile{"pal8rle.bmp", "ref-pal8.png"}, GoodFile{"pal8topdown.bmp", "ref-pal8.png"},
                      GoodFile{"pal8v5.bmp", "ref-pal8.png"}, GoodFile{"pal8w126.bmp", "ref-pal8w126.png"},
                      GoodFile{"rgb16-565.bmp", "ref-rgb16-565.png"}, GoodFile{"rgb16.bmp", "ref-rgb16.png"},
                      GoodFile{"rgb24.bmp", "ref-rgb24.png"}, GoodFile{"rgb32bf.bmp", "ref-rgb24.png"}),
    [](const auto& param) {
        std::string n = param.param.file;
        for (char& c : n) if (c == '.' || c == '-') c = '_';
        return n;
    });

TEST(Bitmap, DamagedFilesGiveTheirMessageOrAPicture) {
    const std::pair<const char*, const char*> table[] = {
        {"badbitcount.bmp", "EInvalidGraphic: Bitmap image is not valid"},
        {"badwidth.bmp", "EInvalidGraphic: Bitmap image is not valid"},
        {"rletopdown.bmp", "EInvalidGraphic: Bitmap image is not valid"},
        {"reallybig.bmp", "EOutOfMemory: Out of memory"},
        {"shortfile.bmp", "EReadError: Stream read error"},
        {"badrle.bmp", "picture 127x64"},
        {"badrle4.bmp", "picture 127x64"},
        {"pal8badindex.bmp", "picture 127x64"},
    };
    for (const auto& [file, outcome] : table) EXPECT_EQ(Outcome(ReadAll(kData + file)), outcome) << file;
}

TEST(Bitmap, HeadersThatEndEarlyOrDoNotBeginWithBM) {
    const std::string good = ReadAll(kData + "pal8.bmp");
    EXPECT_EQ(Outcome(""), "EReadError: Stream read error");
    EXPECT_EQ(Outcome("BM"), "EReadError: Stream read error");
    EXPECT_EQ(Outcome(good.substr(0, 14)), "EReadError: Stream read error");  // no info header
    EXPECT_EQ(Outcome(good.substr(0, 30)), "EReadError: Stream read error");  // half an info header
    std::string png = good;
    png[0] = '\x89';
    EXPECT_EQ(Outcome(png), "EInvalidGraphic: Bitmap image is not valid");
    EXPECT_EQ(Outcome(std::string(14, '\xFF')), "EInvalidGraphic: Bitmap image is not valid");
}

// Run-length data must hold every row and every byte its header declares; uncompressed rows must
// all be there. Either way the data is checked before memory of the size the header asks for is
// taken.
TEST(Bitmap, PixelDataThatIsNotThereIsAReadErrorBeforeAnyMemoryIsTaken) {
    const std::string rle = ReadAll(kData + "pal8rle.bmp");
    const std::size_t offBits = static_cast<unsigned char>(rle[10]) | (static_cast<unsigned char>(rle[11]) << 8);
    std::string noMarker = rle;
    ASSERT_EQ(noMarker.substr(noMarker.size() - 2), std::string("\0\1", 2));
    noMarker.resize(noMarker.size() - 2);
    EXPECT_EQ(Outcome(noMarker), "EReadError: Stream read error");  // shorter than its header says
    EXPECT_EQ(Outcome(rle.substr(0, offBits)), "EReadError: Stream read error");  // no pixel data at all
    EXPECT_EQ(Outcome(rle.substr(0, offBits + 7)), "EReadError: Stream read error");

    // Rows cut off in the middle, the header's size set to what is there.
    std::string cut = rle.substr(0, offBits + (rle.size() - offBits) / 2);
    SetImageSize(cut, offBits);
    EXPECT_EQ(Outcome(cut), "EReadError: Stream read error");

    // 20000 x 7161 at 24 bits promises 430 MB; the file holds its 54 header bytes.
    std::string header = ReadAll(kData + "rgb24.bmp").substr(0, 54);
    for (int i = 0; i < 4; ++i) {
        header[18 + i] = static_cast<char>((20000 >> (8 * i)) & 0xFF);
        header[22 + i] = static_cast<char>((7161 >> (8 * i)) & 0xFF);
    }
    std::string outcome;
    const auto peak = HeapPeakDuring([&] { outcome = Outcome(header); });
    EXPECT_EQ(outcome, "EReadError: Stream read error");
    ExpectHeapPeakAtMost(peak, (std::size_t{1} << 20) - 1, "a header that promises 430 MB");
}

TEST(Bitmap, AShortPaletteAndIndicesBeyondItReadNothingOutside) {
    // 2 x 2, 8 bits, a palette of two entries; pixel values 0, 1, 200 and 255.
    std::string b = "BM";
    const auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF); };
    const auto u16 = [&](std::uint16_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>(v >> 8); };
    u32(14 + 40 + 8 + 8); u32(0); u32(14 + 40 + 8);
    u32(40); u32(2); u32(2); u16(1); u16(8); u32(0); u32(8); u32(0); u32(0); u32(2); u32(0);
    u32(0x000000FF); u32(0x0000FF00);  // blue, green (stored B G R 0)
    b += std::string("\x00\x01\x00\x00\xC8\xFF\x00\x00", 8);
    const QImage img = ReadBitmapFile(b).Image();
    ASSERT_EQ(img.size(), QSize(2, 2));
    EXPECT_EQ(img.pixel(0, 1) & 0xFFFFFF, 0x0000FFu);  // bottom row first: index 0, blue
    EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0x000000u);  // beyond the palette: black
    EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, 0x000000u);
}

// Every row there, each ended by its end-of-line, but no end-of-bitmap marker: the picture ends
// where its data ends, as ImageMagick and the system read it. A last row that is not ended is
// data cut short, for ImageMagick as for us.
TEST(Bitmap, RunLengthDataWithoutItsEndMarkerShowsWhenEveryRowEnds) {
    const std::string rle = ReadAll(kData + "pal8rle.bmp");
    const std::size_t offBits = static_cast<unsigned char>(rle[10]) | (static_cast<unsigned char>(rle[11]) << 8);
    const QImage whole = ReadBitmapFile(rle).Image();
    struct Case {
        const char* name;
        std::string ending;  // in place of the end-of-bitmap marker
        bool sizeDeclared;
        bool shows;
    };
    const Case cases[] = {
        {"end-of-line, size in the header", std::string(2, '\0'), true, true},
        {"end-of-line, size 0", std::string(2, '\0'), false, true},
        {"nothing: the last row not ended", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bmp = rle.substr(0, rle.size() - 2) + c.ending;
        SetImageSize(bmp, offBits);
        if (!c.sizeDeclared) bmp.replace(34, 4, std::string(4, '\0'));
        const std::string path = ::testing::TempDir() + "ohne-ende.bmp", png = ::testing::TempDir() + "ohne-ende.png";
        std::ofstream(path, std::ios::binary) << bmp;
        std::remove(png.c_str());
        const bool magickReads = std::system(("convert '" + path + "' '" + png + "' 2>/dev/null").c_str()) == 0;
        EXPECT_EQ(magickReads, c.shows);
        if (!c.shows) {
            EXPECT_EQ(Outcome(bmp), "EReadError: Stream read error");
            continue;
        }
        const QImage shown = ReadBitmapFile(bmp).Image();
        EXPECT_EQ(shown, whole);
        const QImage magick = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(magick.size(), shown.size());
        int differ = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) differ += (shown.pixel(x, y) & 0xFFFFFF) != (magick.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(differ, 0);
    }
}

}  // namespace

// An end-of-bitmap marker before the last row leaves rows the data does not hold: data cut
// short, as ImageMagick reads it too, and no memory or time is spent on the rows the header
// claims. At the last row it stands for that row's end-of-line: pal8rle.bmp ends so, and reads.
TEST(Bitmap, RunLengthDataEndedBeforeItsLastRowIsCutShort) {
    const std::string rle = ReadAll(kData + "pal8rle.bmp");
    const std::size_t offBits = static_cast<unsigned char>(rle[10]) | (static_cast<unsigned char>(rle[11]) << 8);
    // The first row's data up to its end-of-line.
    std::size_t i = offBits;
    while (!(rle[i] == 0 && rle[i + 1] == 0)) {
        const auto count = static_cast<unsigned char>(rle[i]), value = static_cast<unsigned char>(rle[i + 1]);
        i += 2;
        if (count == 0 && value > 2) i += (value + 1u) / 2 * 2;  // an absolute run, padded to a word
        else if (count == 0 && value == 2) i += 2;
    }
    std::string bmp = rle.substr(0, i + 2) + std::string("\x00\x01", 2);
    SetImageSize(bmp, offBits);
    EXPECT_EQ(Outcome(bmp), "EReadError: Stream read error");
    const std::string path = ::testing::TempDir() + "frueh-zu-ende.bmp", png = ::testing::TempDir() + "frueh-zu-ende.png";
    std::ofstream(path, std::ios::binary) << bmp;
    EXPECT_NE(std::system(("convert '" + path + "' '" + png + "' 2>/dev/null").c_str()), 0);
}

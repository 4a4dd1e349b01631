// SPDX-License-Identifier: MIT
// PNG streams, as icons and metafile bitmaps hold them: every colour type, depth and interlace,
// with transparency and gamma, read as libpng's own simple reader reads them; the chunks that do
// not make pixels passed over unread; rows paid for as they are inflated.
#include "PngReader.h"
#include "WorkMeter.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Compares DecodePng with libpng's simplified reader. Streams are written in memory from a fixed
// number sequence, so a run repeats exactly, and are then decoded twice: by DecodePng, charged to
// a WorkMeter, and by libpng. Both results become unpadded rows of four bytes a pixel, so the two
// vectors can be compared whole. The remaining tests insert, cut or flip bytes in such a stream,
// or limit the meter, and then look at the pixels, the spending or the exception.
struct Kind {
    const char* name;
    int colour, depth;
    bool interlaced = false, transparency = false;
    double gamma = 0;  // a gAMA chunk when not 0
};

// libpng hands the stream over in pieces; each is added to the string given to png_set_write_fn,
// which has to live until writing ends.
void Append(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

// A 37 x 23 picture of the kind, its samples from a fixed sequence.
std::string Write(const Kind& kind) {
    constexpr int w = 37, h = 23;
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, w, h, kind.depth, kind.colour, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Depth 1 gives 2 colours, depth 4 gives 16 and depth 8 gives 256. The minimum holds the count
    // at 256 for the 16-bit kinds, which have no palette.
    const int entries = 1 << std::min(kind.depth, 8);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < entries; ++i) palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 101)});
        png_set_PLTE(png, info, palette.data(), entries);
        if (kind.transparency) {
            for (int i = 0; i < entries; ++i) alphas.push_back(static_cast<png_byte>(i * 53));
            png_set_tRNS(png, info, alphas.data(), entries, nullptr);
        }
    } else if (kind.transparency) {
        png_color_16 key{};
        key.gray = 1;
        key.red = 3;
        key.green = 5;
        key.blue = 7;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (kind.gamma != 0) png_set_gAMA(png, info, kind.gamma);
    png_write_info(png, info);
    const int channels = kind.colour == PNG_COLOR_TYPE_RGB ? 3 : kind.colour == PNG_COLOR_TYPE_RGBA ? 4 : kind.colour == PNG_COLOR_TYPE_GA ? 2 : 1;
    // Samples are packed and a row starts on a whole byte, so bits are rounded up: 37 one-bit
    // pixels take (37 + 7) / 8 = 5 bytes, 37 sixteen-bit RGB pixels take 222.
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * channels * kind.depth + 7) / 8;
    std::vector<png_byte> image(rowBytes * h);
    std::uint32_t seed = 7;
    for (auto& b : image) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so the byte comes from bits
        // 16 to 23. The unsigned product wraps the same way everywhere.
        b = static_cast<png_byte>(seed >> 16);
    }
    // Some samples on the transparent key, so that it shows.
    if (kind.transparency && kind.colour != PNG_COLOR_TYPE_PALETTE && kind.depth >= 8)
        for (std::size_t i = 0; i + rowBytes <= image.size(); i += rowBytes * 3) std::memset(&image[i], 0, rowBytes);
    std::vector<png_bytep> rows;
    for (int y = 0; y < h; ++y) rows.push_back(&image[static_cast<std::size_t>(y) * rowBytes]);
    // Given the whole picture at once, libpng makes the Adam7 passes of the interlaced kinds
    // itself.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The same stream through libpng's simple reader.
std::vector<unsigned char> Reference(const std::string& stream) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_memory(&image, stream.data(), stream.size()), 0);
    // Beginning the read fills in the size and the stream's own format. Setting the format after
    // it asks for 8-bit RGBA whatever the colour type, and the buffer is then 37 * 23 * 4 = 3404
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    png_image_free(&image);
    return pixels;
}

// Takes just the 4 * Width() bytes of pixels from a line, so padding at its end cannot upset the
// comparison. An exception from DecodePng is not caught here and fails the test.
std::vector<unsigned char> Ours(const std::string& stream, WorkMeter& meter) {
    const LeasedImage decoded = DecodePng(reinterpret_cast<const unsigned char*>(stream.data()), stream.size(), meter);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < decoded.Height(); ++y) {
        const uchar* line = decoded.Image().constScanLine(y);
        pixels.insert(pixels.end(), line, line + 4 * decoded.Width());
    }
    return pixels;
}

std::uint32_t Crc(const std::string& bytes) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// `stream` with a chunk put in after its header.
std::string WithChunk(const std::string& stream, const char* type, const std::string& data) {
    std::string chunk;
    // PNG numbers have the highest byte first, and the length counts the data alone: one byte of
    // data gives 00 00 00 01.
    for (int i = 3; i >= 0; --i) chunk += static_cast<char>(data.size() >> (8 * i));
    // The checksum covers the type and the data, but not the length.
    const std::string body = std::string(type, 4) + data;
    chunk += body;
    const std::uint32_t crc = Crc(body);
    for (int i = 3; i >= 0; --i) chunk += static_cast<char>(crc >> (8 * i));
    // The signature (8) and the header's length (4), type (4), data (13) and checksum (4) make 33
    // bytes.
    return stream.substr(0, 33) + chunk + stream.substr(33);
}

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing kind instead
// of its bytes.
void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

class PngKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(PngKinds, ReadAsTheLibrarysSimpleReaderReadsThem) {
    const std::string stream = Write(GetParam());
    WorkMeter meter;
    EXPECT_EQ(Ours(stream, meter), Reference(stream));
    EXPECT_FALSE(meter.Exhausted());
}

// The names become parts of test names, so they must be unique and free of spaces and punctuation.
// Fields left out keep their defaults.
INSTANTIATE_TEST_SUITE_P(
    Png, PngKinds,
    ::testing::Values(Kind{"grey1", PNG_COLOR_TYPE_GRAY, 1}, Kind{"grey2", PNG_COLOR_TYPE_GRAY, 2}, Kind{"grey4", PNG_COLOR_TYPE_GRAY, 4},
                      Kind{"grey8", PNG_COLOR_TYPE_GRAY, 8}, Kind{"grey16", PNG_COLOR_TYPE_GRAY, 16},
                      Kind{"grey8key", PNG_COLOR_TYPE_GRAY, 8, false, true}, Kind{"grey16key", PNG_COLOR_TYPE_GRAY, 16, false, true},
                      Kind{"rgb8", PNG_COLOR_TYPE_RGB, 8}, Kind{"rgb16", PNG_COLOR_TYPE_RGB, 16},
                      Kind{"rgb8key", PNG_COLOR_TYPE_RGB, 8, false, true}, Kind{"palette1", PNG_COLOR_TYPE_PALETTE, 1},
                      Kind{"palette4", PNG_COLOR_TYPE_PALETTE, 4}, Kind{"palette8", PNG_COLOR_TYPE_PALETTE, 8},
                      Kind{"palette8alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true}, Kind{"greyalpha8", PNG_COLOR_TYPE_GA, 8},
                      Kind{"greyalpha16", PNG_COLOR_TYPE_GA, 16}, Kind{"rgba8", PNG_COLOR_TYPE_RGBA, 8}, Kind{"rgba16", PNG_COLOR_TYPE_RGBA, 16},
                      Kind{"rgba8interlaced", PNG_COLOR_TYPE_RGBA, 8, true}, Kind{"palette2interlaced", PNG_COLOR_TYPE_PALETTE, 2, true},
                      Kind{"rgb8gamma1", PNG_COLOR_TYPE_RGB, 8, false, false, 1.0}, Kind{"rgba8gamma", PNG_COLOR_TYPE_RGBA, 8, false, false, 0.7},
                      Kind{"rgb16gamma", PNG_COLOR_TYPE_RGB, 16, false, false, 1 / 2.2}),
    [](const ::testing::TestParamInfo<Kind>& p) { return std::string(p.param.name); });

TEST(Png, ChunksThatMakeNoPixelsAreNotRead) {
    const std::string plain = Write({"rgb8", PNG_COLOR_TYPE_RGB, 8});
    // A comment that would inflate to 64 MB, and one whose compressed text is damaged.
    const std::vector<unsigned char> zeros(std::size_t{64} << 20, 0);
    // compress2 reads the buffer's room from `size` and leaves the packed length there, hence the
    // resize after it.
    uLongf size = compressBound(static_cast<uLong>(zeros.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, zeros.data(), static_cast<uLong>(zeros.size()), 9);
    packed.resize(size);
    // The lengths are given because the text holds NULs: 7 letters, the keyword's end and the
    // method byte make 9. Both chunks go in straight after the header, so the damaged one,
    // inserted last, comes first.
    const std::string commented = WithChunk(WithChunk(plain, "zTXt", std::string("Comment\0\0", 9) + packed), "zTXt", std::string("Bad\0\0garbage", 12));
    WorkMeter meter;
    EXPECT_EQ(Ours(commented, meter), Reference(plain));
    // Equal pixels do not show whether the text was inflated; the spending does.
    EXPECT_LT(meter.Spent(), 100'000) << "the comment was never inflated";
}

TEST(Png, RowsPastASpentMeterStayTransparent) {
    const std::string stream = Write({"rgb8", PNG_COLOR_TYPE_RGB, 8});
    const std::vector<unsigned char> whole = Reference(stream);
    // Enough for the three chunks, making the 37 x 23 picture, and ten of its rows (3 bytes a
    // pixel and a filter byte inflated, each pixel made RGBA).
    const double row = (37 * 3 + 1) * work_cost::kInflatedByte + 37 * work_cost::kCopiedPixel;
    // The half row on top keeps rounding from losing the tenth row, yet cannot pay for the
    // eleventh.
    WorkMeter meter(3 * work_cost::kRecord + 37 * 23 * work_cost::kCopiedPixel + 10.5 * row);
    const std::vector<unsigned char> part = Ours(stream, meter);
    EXPECT_TRUE(meter.Exhausted());
    const std::size_t rowBytes = 37 * 4;
    ASSERT_EQ(part.size(), whole.size());
    // Ten rows are 1480 of the 3404 bytes; the other 1924 have to be zero.
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + 10 * rowBytes, whole.begin()));
    EXPECT_TRUE(std::all_of(part.begin() + 10 * rowBytes, part.end(), [](unsigned char b) { return b == 0; }));
}

TEST(Png, DamageIsReportedAsADamagedIcon) {
    const std::string stream = Write({"rgb8", PNG_COLOR_TYPE_RGB, 8});
    std::string badCrc = stream;
    badCrc[29] ^= 1;  // the header's checksum
    // In turn: a stream cut inside its image data, a header whose checksum fails, an unknown chunk
    // whose capital first letter marks it as critical, and a signature with nothing after it. The
    // added chunk has a correct checksum, so its type is the reason to refuse it.
    for (const std::string& bad : {stream.substr(0, 60), badCrc, WithChunk(stream, "QUUX", "x"), std::string("\x89PNG\r\n\x1A\n", 8)}) {
        WorkMeter meter;
        try {
            DecodePng(reinterpret_cast<const unsigned char*>(bad.data()), bad.size(), meter);
            ADD_FAILURE() << "read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), SInvalidIcon);
        }
    }
}

}  // namespace

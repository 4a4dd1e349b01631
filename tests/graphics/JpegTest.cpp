// SPDX-License-Identifier: MIT
// JPEG pictures: the reader table's choice, the header at loading, the decode at first drawing.
#include "Rect.h"
#include "JpegGraphic.h"
#include "PictureResources.h"
#include "ReaderTable.h"
#include "codes/Exception.h"

#include "support/Process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// A file that cannot be opened gives an empty string, so callers notice it through their later
// comparisons or searches.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream closes within the statement, so the bytes are on disk before the path is returned. A
// failed write is not reported: the path comes back all the same.
std::string TempFile(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const std::string kSpectrum = SPECTREN_DIR "/allefarben.jpg";

// Runs f and turns its outcome into text, so one comparison covers both the kind and the message.
// The handler for E has to stand before the one for Exception, which would otherwise catch the
// derived kinds too. Another kind gets a prefix and so fails the comparison; something not derived
// from Exception passes through to the test framework.
template <class E>
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    } catch (const Exception& e) {
        return "wrong kind: " + e.Message();
    }
    return "no error";
}

TEST(ReaderTable, ChoosesByExtensionAloneAndFailsClearly) {
    const std::string jpeg = ReadAll(kSpectrum);
    for (const char* name : {"a.jpg", "b.JPG", "c.Jpeg", "d.jpeg"})
        EXPECT_EQ(ReadPictureFile(TempFile(name, jpeg))->Width(), 600) << name;
    // The content is a good JPEG, so this refusal can come from the name alone.
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { ReadPictureFile(TempFile("x.gif", jpeg)); }), "Unknown picture file extension (.gif)");
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { ReadPictureFile(TempFile("noext", jpeg)); }), "Unknown picture file extension (.)");
    // A dot in a folder's name does not count as the start of an extension. Nothing here creates
    // that folder; the extension is refused before the file is needed.
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { ReadPictureFile(TempFile("dir.jpg/x", jpeg)); }), "Unknown picture file extension (.)");
    const std::string missing = ::testing::TempDir() + "nowhere/missing.jpg";
    // The extension is known here, so the failure moves on to opening the file and has its own
    // exception kind.
    EXPECT_EQ(MessageOf<EFOpenError>([&] { ReadPictureFile(missing); }), "Cannot open file " + missing);
    EXPECT_EQ(MessageOf<EJPEG>([&] { ReadPictureFile(TempFile("text.jpg", "hello")); }), "JPEG error #53");
    EXPECT_EQ(MessageOf<EJPEG>([&] { ReadPictureFile(TempFile("bmp.jpg", "BM\x36\0\0\0")); }), "JPEG error #53");
    EXPECT_EQ(PictureExtension("/a.b/c"), "");
    // The last dot decides, and the letters keep their case; ignoring case is left to the table's
    // lookup.
    EXPECT_EQ(PictureExtension("/a/b.c.JPG"), "JPG");
}

// An empty file differs from one with wrong content, such as "hello" above, which already fails at
// loading. Both drawings use one object, because the second stays silent only if the first failure
// is remembered.
TEST(Jpeg, AnEmptyFileLoadsAndItsFirstDrawingReportsOnce) {
    auto picture = ReadPictureFile(TempFile("empty.jpg", ""));
    QImage surface(521, 249, QImage::Format_RGB32);
    surface.fill(0);
    EXPECT_EQ(MessageOf<EJPEG>([&] { picture->Draw(surface, TRect{0, 0, 521, 249}, true); }), "JPEG error #42");
    EXPECT_EQ(MessageOf<EJPEG>([&] { picture->Draw(surface, TRect{0, 0, 521, 249}, true); }), "no error");
}

TEST(Jpeg, DamagedPictureDataIsReportedAtTheFirstDrawingOnly) {
    std::string bytes = ReadAll(kSpectrum);
    // Keep the headers, replace the entropy-coded data with a marker the decoder cannot accept.
    const std::size_t sos = bytes.find("\xFF\xDA");
    // Without this stop, npos + 20 would wrap round to 19 and the file would lose its headers as
    // well.
    ASSERT_NE(sos, std::string::npos);
    // Twenty bytes cover the scan marker and its header, 14 bytes for three components, and leave
    // a few bytes of coded data.
    bytes.resize(sos + 20);
    bytes += "\xFF\xC0\x00\x02";
    TJPEGImage picture;
    picture.LoadFromBytes(bytes);  // the header reads
    QImage surface(10, 10, QImage::Format_RGB32);
    const std::string first = MessageOf<EJPEG>([&] { picture.Draw(surface, TRect{0, 0, 10, 10}, true); });
    // rfind with position 0 asks whether the text starts with the prefix. The number is left open,
    // as it depends on where the decoder gives up.
    EXPECT_EQ(first.rfind("JPEG error #", 0), 0u) << first;
    EXPECT_EQ(MessageOf<EJPEG>([&] { picture.Draw(surface, TRect{0, 0, 10, 10}, true); }), "no error");
}

TEST(Jpeg, AHeaderClaimingAHugePictureFailsAtLoading) {
    std::string bytes = ReadAll(kSpectrum);
    const std::size_t sof = bytes.find("\xFF\xC0");
    // Without a match, npos + 5 would wrap to index 4 and the lines below would overwrite
    // unrelated bytes.
    ASSERT_NE(sof, std::string::npos);
    // After the two marker bytes come a 2-byte length and a precision byte, so the height lies at
    // +5 and +6 and the width at +7 and +8, high byte first: 0xFF00 is 65 280. At 3 bytes a pixel
    // that would be over 12 GB, and it is refused from the header, with no decoding.
    bytes[sof + 5] = bytes[sof + 7] = '\xFF';  // 65 280 x 65 280
    bytes[sof + 6] = bytes[sof + 8] = '\x00';
    TJPEGImage picture;
    EXPECT_EQ(MessageOf<EOutOfMemory>([&] { picture.LoadFromBytes(bytes); }), "Out of memory");
}

TEST(Jpeg, DecodesExactlyAsDjpegWithTheFloatingPointTransform) {
    const std::string ours = ::testing::TempDir() + "ours.ppm";
    auto render = RunProcess({PIGMENTO_RENDER_PATH, "--full", kSpectrum, ours});
    ASSERT_EQ(render.status, 0) << render.err;
    // The reference is the djpeg tool, which has to be on the path; its float transform is chosen
    // because other transforms round differently.
    auto djpeg = RunProcess({"djpeg", "-dct", "float", "-ppm", kSpectrum});
    ASSERT_EQ(djpeg.status, 0);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary pictures of 720 000
    // bytes each.
    EXPECT_TRUE(ReadAll(ours) == djpeg.out);
}

// Points of the built-in spectrum worked out by hand from its description, apart from the
// generator: the grey ramp on top, the white row, the full colours of the stops at row 196, and
// blends toward white above and toward black below. Each is met within the JPEG's loss.
TEST(Jpeg, TheBuiltInSpectrumShowsItsColoursWhereTheyBelong) {
    struct Point {
        int x, y;
        int r, g, b;
        const char* what;
    };
    const Point points[] = {
        {0, 3, 0, 0, 0, "the ramp's black end"},
        {300, 6, 128, 128, 128, "the ramp's middle, 255 * 300 / 599"},
        {599, 9, 255, 255, 255, "the ramp's white end"},
        {100, 12, 255, 255, 255, "the white row"},
        {0, 196, 255, 0, 0, "red, the first stop"},
        {163, 196, 255, 242, 0, "yellow"},
        {200, 196, 131, 248, 3, "37 of the 76 columns from yellow to green"},
        {239, 196, 0, 255, 7, "green"},
        {330, 196, 0, 252, 225, "cyan"},
        {480, 196, 5, 28, 243, "blue"},
        {599, 196, 215, 8, 35, "the last stop, short of red"},
        {10, 14, 255, 230, 229, "near red, 182 / 203 of the way to white (the row under the white one shares its colour block)"},
        {400, 100, 121, 202, 246, "between the stops at 377 and 458, 96 rows above the full colour"},
        {570, 298, 68, 8, 59, "purple half way to black"},
        {100, 380, 25, 15, 0, "orange near the bottom, 20 / 204 of its full colour"},
    };
    auto picture = LoadPictureResource("Spectrum");
    auto* jpeg = dynamic_cast<TJPEGImage*>(picture.get());
    ASSERT_NE(jpeg, nullptr);
    const QImage& pixels = jpeg->Bitmap();
    ASSERT_EQ(pixels.size(), QSize(600, 400));
    for (const Point& p : points) {
        const uchar* got = pixels.constScanLine(p.y) + 3 * p.x;
        const int want[3] = {p.r, p.g, p.b};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c], 6) << p.what << " at " << p.x << ", " << p.y << ", channel " << c;
    }
}

TEST(Drawing, StretchingShowsOnlyPicturePixelsOverTheWholeArea) {
    const std::string area = ::testing::TempDir() + "area.ppm", full = ::testing::TempDir() + "full.ppm";
    ASSERT_EQ(RunProcess({PIGMENTO_RENDER_PATH, kSpectrum, area}).status, 0);
    ASSERT_EQ(RunProcess({PIGMENTO_RENDER_PATH, "--full", kSpectrum, full}).status, 0);
    const std::string a = ReadAll(area), f = ReadAll(full);
    const std::string aHead = "P6\n521 249\n255\n", fHead = "P6\n600 400\n255\n";
    // The pixel offsets below count from the end of these headers, so the headers must match
    // exactly.
    ASSERT_EQ(a.substr(0, aHead.size()), aHead);
    ASSERT_EQ(f.substr(0, fHead.size()), fHead);
    for (int y = 0; y < 249; ++y)
        for (int x = 0; x < 521; ++x) {
            // Whole-number division rounds down to the source pixel: x = 10 gives 6000 / 521 = 11,
            // and the last column, 520, gives 598, still inside the 600.
            const std::size_t sx = static_cast<std::size_t>(x) * 600 / 521, sy = static_cast<std::size_t>(y) * 400 / 249;
            // Stopping at the first difference avoids up to 129 729 messages from one wrong
            // stretch.
            ASSERT_EQ(a.compare(aHead.size() + (static_cast<std::size_t>(y) * 521 + x) * 3, 3, f, fHead.size() + (sy * 600 + sx) * 3, 3), 0)
                << x << "," << y;
        }
}

TEST(Render, FailuresPrintTheMessageAndExitOne) {
    // An empty file passes loading, so this exit status shows that failures at drawing reach the
    // command's result too.
    const auto r = RunProcess({PIGMENTO_RENDER_PATH, TempFile("e.jpg", ""), ::testing::TempDir() + "e.ppm"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "JPEG error #42\n");
    // The message repeats the extension in the case it was typed.
    const auto u = RunProcess({PIGMENTO_RENDER_PATH, "/tmp/x.GIF", ::testing::TempDir() + "e.ppm"});
    EXPECT_EQ(u.status, 1);
    EXPECT_EQ(u.err, "Unknown picture file extension (.GIF)\n");
    // Wrong usage has its own status, 2, apart from the 1 of a picture that fails.
    EXPECT_EQ(RunProcess({PIGMENTO_RENDER_PATH}).status, 2);
    // A folder where the picture should be: a file that cannot be opened, and no output file.
    const std::string folder = ::testing::TempDir() + "folder.jpg";
    const std::string out = ::testing::TempDir() + "folder.ppm";
    std::filesystem::create_directories(folder);
    // An output left by an earlier run would make the check for a missing file fail, so it is
    // removed first.
    std::filesystem::remove(out);
    for (const bool full : {false, true}) {
        const auto f = full ? RunProcess({PIGMENTO_RENDER_PATH, "--full", folder, out}) : RunProcess({PIGMENTO_RENDER_PATH, folder, out});
        EXPECT_EQ(f.status, 1);
        EXPECT_EQ(f.err, "Cannot open file " + folder + "\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// --full writes the picture band by band; what it writes equals the decoded picture.
TEST(Render, FullSizeOutputIsThePictureItself) {
    const std::string out = ::testing::TempDir() + "band-by-band.ppm";
    ASSERT_EQ(RunProcess({PIGMENTO_RENDER_PATH, "--full", kSpectrum, out}).status, 0);
    const std::string ppm = ReadAll(out);
    const std::string header = "P6\n600 400\n255\n";
    ASSERT_EQ(ppm.substr(0, header.size()), header);
    // The exact length, 15 header bytes and 720 000 pixel bytes, rules out a missing or repeated
    // band that the sampled rows might not meet.
    ASSERT_EQ(ppm.size(), header.size() + 600 * 400 * 3);
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(ReadAll(kSpectrum));
    const QImage& pixels = jpeg.Bitmap();
    // Every 37th row is compared, from 0 to 370; a row is 600 * 3 = 1800 bytes, so row 37 starts
    // 66 600 bytes after the header.
    for (int y = 0; y < 400; y += 37)
        EXPECT_EQ(std::memcmp(ppm.data() + header.size() + static_cast<std::size_t>(y) * 1800, pixels.constScanLine(y), 1800), 0) << y;
}

}  // namespace

namespace {

// The area keeps only the rows and columns it shows, and shows exactly what a nearest-neighbour
// stretch of the full decode shows: that is what a pick reads.
TEST(Jpeg, TheAreaShowsTheNearestSampleOfTheFullDecode) {
    const std::string bytes = ReadAll(kSpectrum);
    // One size shrinks both ways, one keeps nearly all rows but few columns, and one keeps all
    // columns but few rows.
    for (const QSize area : {QSize(521, 249), QSize(97, 388), QSize(600, 13)}) {
        // Two objects are needed: asking one for its full Bitmap() could change what its Draw has
        // to work from.
        TJPEGImage sampled, full;
        sampled.LoadFromBytes(bytes);
        full.LoadFromBytes(bytes);
        QImage shown(area, QImage::Format_RGB32), expected(area, QImage::Format_RGB32);
        // Measured after both pictures are loaded, so that the difference is what the drawing
        // alone keeps.
        const std::size_t before = picture_memory::InUse();
        sampled.Draw(shown, TRect{0, 0, area.width(), area.height()}, true);
        // For these three sizes the second term, 720 000 bytes, is the larger, so the bound is the
        // full picture's size.
        EXPECT_LE(picture_memory::InUse() - before, static_cast<std::size_t>(std::max(area.width() * area.height() * 3, 600 * 400 * 3)));
        StretchNearest(full.Bitmap(), expected, TRect{0, 0, area.width(), area.height()});
        EXPECT_EQ(shown, expected) << area.width() << "x" << area.height();
    }
    TJPEGImage lean;
    lean.LoadFromBytes(bytes);
    QImage shown(521, 249, QImage::Format_RGB32);
    const std::size_t before = picture_memory::InUse();
    lean.Draw(shown, TRect{0, 0, 521, 249}, true);
    // The exact figure is 389 187 bytes, against 720 000 for the full picture.
    EXPECT_EQ(picture_memory::InUse() - before, 521u * 249u * 3u);  // not the 600 x 400 picture
}

}  // namespace

namespace {

// A decoding started ahead, on a thread of its own, is the first drawing's own: the same pixels
// at its size, the same single error, the same share of the budget; at another size, or for a
// drawing at the picture's own size, it is let go and the drawing decodes as ever.
TEST(Jpeg, ADecodingAheadIsTheFirstDrawingsOwn) {
    const std::string bytes = ReadAll(kSpectrum);
    std::string damaged = bytes;
    damaged.resize(damaged.find("\xFF\xDA") + 20);
    damaged += "\xFF\xC0\x00\x02";
    const struct {
        const char* what;
        const std::string& bytes;
        QSize ahead, drawn;
        bool stretch;
    } rows[] = {
        {"the same area", bytes, {521, 249}, {521, 249}, true},
        {"another area", bytes, {300, 200}, {521, 249}, true},
        {"at its own size", bytes, {521, 249}, {600, 400}, false},
        {"an area as large as the picture", bytes, {600, 400}, {600, 400}, true},
        {"damaged data", damaged, {521, 249}, {521, 249}, true},
    };
    for (const auto& r : rows) {
        TJPEGImage ahead, plain;
        ahead.LoadFromBytes(r.bytes);
        plain.LoadFromBytes(r.bytes);
        const std::size_t before = picture_memory::InUse();
        ahead.DecodeAhead(r.ahead);
        const TRect dest{0, 0, r.drawn.width(), r.drawn.height()};
        QImage shown(r.drawn, QImage::Format_RGB32), expected(r.drawn, QImage::Format_RGB32);
        shown.fill(0);
        expected.fill(0);
        const std::string error = MessageOf<EJPEG>([&] { ahead.Draw(shown, dest, r.stretch); });
        const std::size_t held = picture_memory::InUse() - before;
        EXPECT_EQ(error, MessageOf<EJPEG>([&] { plain.Draw(expected, dest, r.stretch); })) << r.what;
        EXPECT_EQ(held, picture_memory::InUse() - before - held) << r.what;
        EXPECT_EQ(shown, expected) << r.what;
        EXPECT_EQ(MessageOf<EJPEG>([&] { ahead.Draw(shown, dest, r.stretch); }), "no error") << r.what;
    }
    // New bytes while the old ones decode: the old decoding ends first, and is no one's.
    TJPEGImage replaced;
    replaced.LoadFromBytes(damaged);
    replaced.DecodeAhead({521, 249});
    replaced.LoadFromBytes(bytes);
    QImage shown(521, 249, QImage::Format_RGB32);
    EXPECT_EQ(MessageOf<EJPEG>([&] { replaced.Draw(shown, TRect{0, 0, 521, 249}, true); }), "no error");
}

// The built-in spectrum of a window description is made and starts decoding as the form loads;
// loading the resource by name then hands out that one, and afterwards makes a new one.
TEST(PictureResources, APreparedPictureIsHandedOutOnce) {
    PreparePictureResource("Spectrum", {521, 249});
    PreparePictureResource("NoSuchPicture", {521, 249});
    const auto prepared = LoadPictureResource("Spectrum");
    const auto fresh = LoadPictureResource("Spectrum");
    QImage a(521, 249, QImage::Format_RGB32), b(521, 249, QImage::Format_RGB32);
    prepared->Draw(a, TRect{0, 0, 521, 249}, true);
    fresh->Draw(b, TRect{0, 0, 521, 249}, true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { LoadPictureResource("NoSuchPicture"); }), "Picture resource NoSuchPicture not found");
}

}  // namespace

namespace {

// Help on standard output; "-" writes the PPM to standard output; a name ending in .png gets PNG
// with the same pixels.
TEST(Render, HelpStandardOutputAndPng) {
    const auto help = RunProcess({PIGMENTO_RENDER_PATH, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: pigmento-render [--full] FILE OUT\n", 0), 0u);
    EXPECT_EQ(help.err, "");
    // The same usage text goes to standard error with status 2 when it answers a mistake, but to
    // standard output with 0 when asked for.
    const auto usage = RunProcess({PIGMENTO_RENDER_PATH, "one"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err.rfind("Usage: pigmento-render", 0), 0u);

    const auto piped = RunProcess({PIGMENTO_RENDER_PATH, kSpectrum, "-"});
    ASSERT_EQ(piped.status, 0);
    // The capital .PNG also checks that the output's extension is matched without regard to case.
    const std::string ppm = ::testing::TempDir() + "written-area.ppm", png = ::testing::TempDir() + "written-area.PNG";
    ASSERT_EQ(RunProcess({PIGMENTO_RENDER_PATH, kSpectrum, ppm}).status, 0);
    EXPECT_TRUE(piped.out == ReadAll(ppm));
    ASSERT_EQ(RunProcess({PIGMENTO_RENDER_PATH, kSpectrum, png}).status, 0);
    // A PNG file starts with the byte 0x89, so its letters are at positions 1 to 3.
    EXPECT_EQ(ReadAll(png).substr(1, 3), "PNG");
    QImage fromPng(QString::fromStdString(png), "PNG"), fromPpm(QString::fromStdString(ppm), "PPM");
    // Two images that both failed to load would compare equal, so this has to come first.
    ASSERT_FALSE(fromPng.isNull());
    // QImage's comparison takes the pixel format into account, so both sides are brought to one
    // format.
    EXPECT_EQ(fromPng.convertToFormat(QImage::Format_RGB32), fromPpm.convertToFormat(QImage::Format_RGB32));
}

}  // namespace

namespace {

// File names on the command line are the file system's UTF-8, in and out.
TEST(Render, NamesOutsideAsciiOpenAndShowInTheMessage) {
    const std::string folder = ::testing::TempDir() + "Bilder f\xC3\xBCr Oma/";
    std::filesystem::create_directories(folder);
    // The temporary folder can outlast a run, and without overwrite_existing a second run would
    // fail at this copy.
    std::filesystem::copy_file(kSpectrum, folder + "\xE6\x97\xA5\xE6\x9C\xAC.jpg", std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(RunProcess({PIGMENTO_RENDER_PATH, folder + "\xE6\x97\xA5\xE6\x9C\xAC.jpg", folder + "out.ppm"}).status, 0);
    const auto missing = RunProcess({PIGMENTO_RENDER_PATH, folder + "Gr\xC3\xBCn.jpg", folder + "out.ppm"});
    EXPECT_EQ(missing.status, 1);
    // The name in the message must be the argument's bytes unchanged, with no escapes or
    // replacement characters.
    EXPECT_EQ(missing.err, "Cannot open file " + folder + "Gr\xC3\xBCn.jpg\n");
    // Bytes that are not UTF-8, from an old Latin-1 system: opened by those bytes.
    std::filesystem::copy_file(kSpectrum, folder + "b\xE4" "d.jpg", std::filesystem::copy_options::overwrite_existing);
    // The literal is split because d is a hexadecimal digit: unsplit, the escape would read on as
    // \xE4d.
    EXPECT_EQ(RunProcess({PIGMENTO_RENDER_PATH, folder + "b\xE4" "d.jpg", folder + "out.ppm"}).status, 0);
}

}  // namespace

// SPDX-License-Identifier: MIT
// Enhanced metafiles built from a grammar of records rather than mutated bytes: the input only
// chooses which records follow one another and their values, from plausible ranges (paths of
// curves, clip regions and paths combined, fonts, bitmaps and patterns, transforms, mappings).
// Byte mutation rarely builds such structure; this target does, so that a loop the work meter
// does not pay for shows as a slow input. Run with -timeout=2 and -rss_limit_mb=1024.
#include "MetafileGraphic.h"
#include "MetafileRecords.h"
#include "PictureFuzzing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The input as a stream of choices; zeros once it is used up.
class Choices {
public:
    Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    // Never fails: past the end it gives 0 and at_ stays put, so a record begun on the last byte
    // is still finished, with its remaining choices all zero.
    std::uint32_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t Word() { return Byte() | (Byte() << 8); }
    // Takes two bytes, so each value is reachable for n up to 65536. An n of 0 returns 0 without
    // taking input, which also avoids dividing by zero.
    std::uint32_t Below(std::uint32_t n) { return n == 0 ? 0 : (Byte() << 8 | Byte()) % n; }
    // A coordinate: mostly on the frame, sometimes far beyond it or huge.
    std::int32_t Coordinate() {
        // Five draws in eight land in the default range, -100 to 1099. With the input used up,
        // case 0 is taken with a zero word, which gives -32768.
        switch (Byte() % 8) {
            case 0: return static_cast<std::int32_t>(Word()) - 32768;
            case 1: return static_cast<std::int32_t>(Below(8'000'001)) - 4'000'000;
            case 2: return static_cast<std::int32_t>(Byte() | (Byte() << 8) | (Byte() << 16) | (Byte() << 24));
            default: return static_cast<std::int32_t>(Below(1200)) - 100;
        }
    }
    // Half the draws are 0 to 256, a quarter 0 to 16 and a quarter 0 to `most`. Only the first
    // case looks at `most`, so Count(64) can return 256: callers must cope with 256 whatever they
    // pass.
    std::uint32_t Count(std::uint32_t most) {
        switch (Byte() % 4) {
            case 0: return Below(most + 1);
            case 1: return Below(17);
            default: return Below(257);
        }
    }
    float Factor() {
        // Zero and the negative factors are there on purpose: they give transforms that collapse
        // or mirror the drawing.
        static constexpr float kFactors[] = {1, -1, 0.5f, 2, 0.70710678f, -0.70710678f, 0.001f, 1000, 0, 10, 0.1f, 3};
        return kFactors[Byte() % (sizeof kFactors / sizeof kFactors[0])];
    }

private:
    // Borrowed, not copied: the input must outlive this object.
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

// Grows a byte string of 32-bit words. Records go between Begin and End; Dib and the file header
// use the U32 family alone, so nothing is added to their `records`.
struct Writer {
    std::string bytes;
    std::uint32_t records = 0;
    // Copies the word in the machine's own byte order, which matches the format's little-endian
    // words on a little-endian machine.
    void U32(std::uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // Keeps the float's bit pattern instead of converting its value: 1.0f becomes 0x3F800000, the
    // constant the BitBlt record spells out directly.
    void F32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    // A record: its type, its size once its parameters are in, padded to whole words.
    std::size_t Begin(EmfRecord type) {
        // An offset, not a pointer: the string may move in memory as parameters are appended.
        const std::size_t at = bytes.size();
        U32(static_cast<std::uint32_t>(type));
        // Holds the place of the size, which End writes at `at` + 4.
        U32(0);
        return at;
    }
    void End(std::size_t at) {
        while (bytes.size() % 4 != 0) bytes += '\0';
        // The size counts the type and size words and the padding: a record without parameters is
        // 8 bytes, one with four words 24.
        const auto size = static_cast<std::uint32_t>(bytes.size() - at);
        std::memcpy(bytes.data() + at + 4, &size, 4);
        // Metafile puts this count in the file header, so each record in the body must pass
        // through End.
        ++records;
    }
    // A braced list is evaluated left to right, so choices made inside it take the input's bytes
    // in the order of the record's fields.
    void Simple(EmfRecord type, std::initializer_list<std::uint32_t> params) {
        const std::size_t at = Begin(type);
        for (std::uint32_t p : params) U32(p);
        End(at);
    }
};

// A DIB header and its bits: sizes up to a few thousand pixels, any depth and compression the
// player reads, the bits honest (rows of data), run-length (deltas and runs) or short.
}  // namespace

// From the crafted files' support (tests/support/HostileFiles.h, whose record builders' names
// this file's record types would hide).
std::string ProgressiveJpeg(int width, int height, int repeats, bool subsampled);

namespace {

// Fills `info` with a 40-byte header, plus two colours at 8 bits or fewer, and `bits` with the
// pixel data. The caller joins them and works out the record's offsets from their sizes. Both must
// come in empty, since the run-length branch appends to `bits`.
void Dib(Choices& in, std::string& info, std::string& bits) {
    if (in.Byte() % 8 == 0) {
        // BI_JPEG: a progressive JPEG claiming up to 2,000 pixels a side whose last scan repeats
        // up to 1,000 times, each scan another pass over the whole picture.
        const int side = static_cast<int>(in.Count(2000)) + 1;
        bits = ProgressiveJpeg(side, side, static_cast<int>(in.Count(1000)), in.Byte() % 2 == 0);
        Writer h;
        h.U32(40);
        h.I32(side);
        h.I32(side);
        // Planes in the low half, bits a pixel in the high half: 0x00180001.
        h.U32(1u | (24u << 16));
        // 4 is BI_JPEG; the next field then has to give the byte length of the JPEG data.
        h.U32(4);
        h.U32(static_cast<std::uint32_t>(bits.size()));
        for (int k = 0; k < 4; ++k) h.U32(0);
        info = h.bytes;
        return;
    }
    static constexpr std::uint16_t kDepths[] = {1, 4, 8, 16, 24, 32};
    const std::uint16_t depth = kDepths[in.Byte() % 6];
    std::uint32_t compression = 0;
    // Each run-length form goes with one depth only, 1 with 8 bits and 2 with 4 bits; ReadHeader
    // in BitmapReader.cpp refuses other pairs.
    if (depth == 8 && in.Byte() % 3 == 0) compression = 1;
    if (depth == 4 && in.Byte() % 3 == 0) compression = 2;
    // The added 1 keeps both sides above zero, which ReadHeader would refuse before any pixel is
    // decoded.
    const std::int32_t width = static_cast<std::int32_t>(in.Count(4000)) + 1, height = static_cast<std::int32_t>(in.Count(4000)) + 1;
    Writer h;
    h.U32(40);
    h.I32(width);
    // A negative height means rows stored from the top. It is kept to uncompressed pictures
    // because run-length data may not be stored that way.
    h.I32(in.Byte() % 4 == 0 && compression == 0 ? -height : height);
    h.U32(1u | (std::uint32_t{depth} << 16));
    h.U32(compression);
    h.U32(0);
    h.U32(0);
    h.U32(0);
    // Only two colours are declared even at 4 and 8 bits, so pixel values from 2 up point past the
    // colour table, a case the reader has to handle.
    h.U32(depth <= 8 ? 2 : 0);
    h.U32(0);
    if (depth <= 8) {
        // One byte repeated in three channels gives a grey: 0x80 becomes 0x808080.
        h.U32(in.Byte() * 0x010101u);
        h.U32(0x00FFFFFF);
    }
    info = h.bytes;
    // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3 words, 12
    // bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * depth + 31) / 32 * 4;
    if (compression != 0) {
        // Runs and deltas, each row ended.
        for (std::int32_t y = 0; y < height && bits.size() < (1u << 18); ++y) {
            const std::uint32_t pieces = in.Below(4);
            for (std::uint32_t p = 0; p < pieces; ++p) {
                if (in.Byte() % 2 == 0) {
                    // A count, then a value. A count of 0 turns the pair into an escape: 0 and 1
                    // end the bitmap early, 0 and 5 start a literal run that takes the bytes after
                    // it as pixels.
                    bits += static_cast<char>(in.Byte());
                    bits += static_cast<char>(in.Byte());
                } else {
                    // The explicit length matters: built from the bare literal, the string would
                    // stop at its leading zero byte and be empty.
                    bits += std::string("\0\2", 2);
                    // The delta moves 0 to 255 pixels along and 0 to 3 rows on, so it can leave
                    // the picture at the side or past its last row.
                    bits += static_cast<char>(in.Byte());
                    bits += static_cast<char>(in.Byte() % 4);
                }
            }
            bits += std::string("\0\0", 2);
        }
        bits += std::string("\0\1", 2);
    } else {
        const std::size_t whole = stride * static_cast<std::size_t>(height);
        // One picture in eight gets only half its bytes.
        const std::size_t kept = in.Byte() % 8 == 0 ? whole / 2 : whole;
        // The 1 MiB cap also leaves large pictures short: 4001 by 4001 at 32 bits claims
        // 64,032,004 bytes and gets 1,048,576. All bytes are the same value.
        bits.assign(std::min<std::size_t>(kept, 1u << 20), static_cast<char>(in.Byte()));
    }
}

// Appends one record, or a whole run of them in the default case, which only a remainder of 39
// reaches. Kinds with two case labels come up twice as often. Objects are created, selected and
// deleted by numbers below 16, so that these records often meet on the same object. At least one
// byte is read per call, which is what ends the loop in Metafile.
void Record(Choices& in, Writer& w) {
    // Signed values travel as unsigned words with the same bits: -100 is written as 0xFFFFFF9C.
    const auto point = [&] { return static_cast<std::uint32_t>(in.Coordinate()); };
    const auto small = [&] { return static_cast<std::uint32_t>(in.Below(65536)); };
    switch (in.Byte() % 40) {
        case 0: w.Simple(EmfRecord::Rectangle, {point(), point(), point(), point()}); break;
        case 1: w.Simple(EmfRecord::Ellipse, {point(), point(), point(), point()}); break;
        case 2: w.Simple(EmfRecord::RoundRect, {point(), point(), point(), point(), point(), point()}); break;
        case 3: {
            static constexpr EmfRecord kArcs[] = {EmfRecord::Arc, EmfRecord::Chord, EmfRecord::Pie};
            w.Simple(kArcs[in.Byte() % 3], {point(), point(), point(), point(), point(), point(), point(), point()});
            break;
        }
        case 4:
        case 5: {  // a polygon, line or curve of 16-bit points
            static constexpr EmfRecord kPolys[] = {EmfRecord::Polygon16, EmfRecord::Polyline16, EmfRecord::PolyBezier16,
                                                   EmfRecord::PolylineTo16, EmfRecord::PolyBezierTo16};
            const std::size_t at = w.Begin(kPolys[in.Byte() % 5]);
            // The record's bounding rectangle, left empty.
            for (int k = 0; k < 4; ++k) w.U32(0);
            const std::uint32_t n = in.Count(16'384);
            w.U32(n);
            const bool zigzag = in.Byte() % 2 == 0;
            // A point is one word, x in the low half and y in the high half. The zigzag keeps x
            // within 0 to 1023 and swings y between 0 and 500, so its segments cross the same band
            // over and over.
            for (std::uint32_t i = 0; i < n; ++i) w.U32(zigzag ? (small() & 0x3FF) | ((i % 2 == 0 ? 0u : 500u) << 16) : small() | (small() << 16));
            w.End(at);
            break;
        }
        case 6: {  // a polypolygon
            const std::size_t at = w.Begin(EmfRecord::PolyPolygon16);
            for (int k = 0; k < 4; ++k) w.U32(0);
            const std::uint32_t polys = in.Count(64) + 1;
            std::vector<std::uint32_t> counts;
            std::uint32_t total = 0;
            // Each polygon has at least 2 points. emplace_back returns the count just stored, so
            // `total` stays the exact sum and the points written below match the counts.
            for (std::uint32_t i = 0; i < polys; ++i) total += counts.emplace_back(in.Count(256) + 2);
            w.U32(polys);
            w.U32(total);
            for (std::uint32_t c : counts) w.U32(c);
            for (std::uint32_t i = 0; i < total; ++i) w.U32(small() | (small() << 16));
            w.End(at);
            break;
        }
        case 7: w.Simple(EmfRecord::BeginPath, {}); break;
        case 8: w.Simple(EmfRecord::EndPath, {}); break;
        case 9: {
            static constexpr EmfRecord kPathUse[] = {EmfRecord::FillPath, EmfRecord::StrokePath, EmfRecord::StrokeAndFillPath,
                                                     EmfRecord::CloseFigure, EmfRecord::AbortPath};
            // The three painting records carry a bounding rectangle; the other two take no
            // parameters and get the same four words as spare bytes.
            w.Simple(kPathUse[in.Byte() % 5], {0, 0, 0, 0});
            break;
        }
        // Combining modes run from 1 (and) to 5 (copy).
        case 10: w.Simple(EmfRecord::SelectClipPath, {in.Byte() % 5 + 1}); break;
        case 11:
        case 12: {  // a clip region of bars, a grid or scattered rectangles
            const std::uint32_t n = in.Count(4096), kind = in.Byte() % 3, mode = in.Byte() % 5 + 1;
            const std::size_t at = w.Begin(EmfRecord::ExtSelectClipRgn);
            // The size of the region data: a 32-byte header and 16 bytes a rectangle, so 80 for
            // three.
            w.U32(32 + 16 * n);
            w.U32(mode);
            // The region header: its own size, type 1 for rectangles, their number, their bytes,
            // and empty bounds.
            for (std::uint32_t v : {32u, 1u, n, 16 * n, 0u, 0u, 0u, 0u}) w.U32(v);
            for (std::uint32_t i = 0; i < n; ++i) {
                if (kind == 0) {
                    // Bars one unit high with a gap of one: i = 3 covers y from 6 to 7. As no two
                    // touch, they cannot be merged into fewer rectangles.
                    for (std::uint32_t v : {0u, 2 * i, 4096u, 2 * i + 1}) w.U32(v);
                } else if (kind == 1) {
                    // The same bars upright. Where a region of n of them meets one of m level
                    // bars, up to n times m separate cells remain.
                    for (std::uint32_t v : {2 * i, 0u, 2 * i + 1, 4096u}) w.U32(v);
                } else {
                    for (int k = 0; k < 4; ++k) w.U32(point());
                }
            }
            w.End(at);
            break;
        }
        case 13: w.Simple(in.Byte() % 2 ? EmfRecord::IntersectClipRect : EmfRecord::ExcludeClipRect, {point(), point(), point(), point()}); break;
        case 14: w.Simple(EmfRecord::OffsetClipRgn, {point(), point()}); break;
        case 15: w.Simple(EmfRecord::SetMetaRgn, {}); break;
        // Gives -1 to -4, which RestoreDC reads as levels back from the current state, whether or
        // not that many were saved. SaveDC needs no parameter.
        case 16: w.Simple(in.Byte() % 2 ? EmfRecord::SaveDC : EmfRecord::RestoreDC, {static_cast<std::uint32_t>(-static_cast<std::int32_t>(in.Below(4)) - 1)}); break;
        case 17: {
            const std::size_t at = w.Begin(in.Byte() % 2 ? EmfRecord::SetWorldTransform : EmfRecord::ModifyWorldTransform);
            for (int k = 0; k < 4; ++k) w.F32(in.Factor());
            w.F32(static_cast<float>(in.Coordinate()));
            w.F32(static_cast<float>(in.Coordinate()));
            // The mode, 1 to 4, belongs to ModifyWorldTransform; for SetWorldTransform it is a
            // spare word.
            w.U32(in.Byte() % 4 + 1);
            w.End(at);
            break;
        }
        case 18: w.Simple(EmfRecord::SetMapMode, {in.Byte() % 8 + 1}); break;
        case 19: {
            static constexpr EmfRecord kMapping[] = {EmfRecord::SetWindowExtEx, EmfRecord::SetWindowOrgEx, EmfRecord::SetViewportExtEx,
                                                     EmfRecord::SetViewportOrgEx};
            w.Simple(kMapping[in.Byte() % 4], {point(), point()});
            break;
        }
        // One pen in three may be up to 4999 units wide, the others 0 to 7.
        case 20: w.Simple(EmfRecord::CreatePen, {in.Below(16), in.Byte() % 11, in.Byte() % 3 == 0 ? in.Below(5000) : in.Byte() % 8, 0, in.Byte() * 0x10101u}); break;
        case 21: w.Simple(EmfRecord::CreateBrushIndirect, {in.Below(16), in.Byte() % 4, in.Byte() * 0x10203u, in.Byte() % 7}); break;
        // The high bit marks a stock object, here one of the brushes and pens numbered 0 to 8;
        // without it the number is one of the file's own 16.
        case 22: w.Simple(EmfRecord::SelectObject, {in.Byte() % 5 == 0 ? 0x80000000u | in.Byte() % 9 : in.Below(16)}); break;
        // The number may be that of an object never created or one still selected.
        case 23: w.Simple(EmfRecord::DeleteObject, {in.Below(16)}); break;
        case 24: {  // a font of a face that may or may not be installed
            static constexpr const char* kFaces[] = {"Liberation Sans", "DejaVu Sans", "Arial", "No Such Face", "", "Symbol"};
            const std::size_t at = w.Begin(EmfRecord::ExtCreateFontIndirectW);
            w.U32(in.Below(16));
            // From -2000 to 2000; in a Windows font description the sign tells character height
            // from cell height, and 0 asks for a default.
            w.I32(static_cast<std::int32_t>(in.Below(4001)) - 2000);
            w.I32(static_cast<std::int32_t>(in.Below(200)));
            // The text's angle in tenths of a degree, below a full turn.
            w.I32(static_cast<std::int32_t>(in.Below(3600)));
            w.I32(0);
            w.I32(static_cast<std::int32_t>(in.Below(1000)));
            w.U32(in.Byte() & 0x010101);
            w.U32(0);
            std::string face = kFaces[in.Byte() % 6];
            // The number makes many different names, so that font lookups are not all for the same
            // few faces.
            if (in.Byte() % 3 == 0) face += std::to_string(in.Word());
            // The name field is 32 UTF-16 units. The longest name, 15 characters and 5 digits,
            // leaves room for the closing zero.
            for (std::size_t i = 0; i < 32; ++i) {
                w.bytes += i < face.size() ? face[i] : '\0';
                w.bytes += '\0';
            }
            w.End(at);
            break;
        }
        case 25:
        case 26: {  // text, with advances or without, possibly glyph numbers
            const std::uint32_t n = in.Count(4096);
            const bool advances = in.Byte() % 2 == 0;
            // 0x10 says the text is glyph numbers, 0x4 clips to the rectangle and 0x2 fills it.
            const std::uint32_t options = (in.Byte() % 2 ? 0x10u : 0u) | (in.Byte() % 2 ? 0x4u : 0u) | (in.Byte() % 2 ? 0x2u : 0u);
            const std::size_t at = w.Begin(EmfRecord::ExtTextOutW);
            for (int k = 0; k < 4; ++k) w.U32(0);
            w.U32(1);
            w.F32(1);
            w.F32(1);
            w.U32(point());
            w.U32(point());
            w.U32(n);
            // The characters' offset from the record's start: the fields up to and including the
            // advances' offset take 76 bytes. Adding a field means changing this and the offset
            // below.
            w.U32(76);
            w.U32(options);
            for (int k = 0; k < 4; ++k) w.U32(point());
            // The advances follow the characters, rounded up to whole words: 3 characters take 6
            // bytes, padded to 8, so the offset is 84. The padding loop below has to agree with
            // this.
            w.U32(advances ? 76 + (2 * n + 3) / 4 * 4 : 0);
            for (std::uint32_t i = 0; i < n; ++i) {
                // Runs from 'A' to 'z', each written as a two-byte unit with a zero high byte.
                const std::uint32_t c = 'A' + in.Byte() % 58;
                w.bytes.append(1, static_cast<char>(c));
                w.bytes.append(1, '\0');
            }
            while (w.bytes.size() % 4 != 0) w.bytes += '\0';
            // One advance a character, from -20 to 179, so text may also step backwards.
            if (advances)
                for (std::uint32_t i = 0; i < n; ++i) w.I32(static_cast<std::int32_t>(in.Below(200)) - 20);
            w.End(at);
            break;
        }
        case 27:
        case 28: {  // a bitmap stretched, with a raster operation or blended
            std::string info, bits;
            Dib(in, info, bits);
            const int kind = static_cast<int>(in.Byte() % 3);
            // Each of these operations uses the source bitmap, and none uses the brush.
            static constexpr std::uint32_t kRops[] = {0x00CC0020, 0x00660046, 0x008800C6, 0x00EE0086, 0x00330008, 0x00440328};
            if (kind == 0) {
                const std::size_t at = w.Begin(EmfRecord::StretchDIBits);
                for (int k = 0; k < 4; ++k) w.U32(0);
                w.U32(point());
                w.U32(point());
                w.U32(in.Below(100));
                w.U32(in.Below(100));
                w.U32(in.Count(5000));
                w.U32(in.Count(5000));
                // The fixed part of StretchDIBits is 80 bytes; the header and colours start there
                // and the pixels follow them directly.
                w.U32(80);
                w.U32(static_cast<std::uint32_t>(info.size()));
                w.U32(static_cast<std::uint32_t>(80 + info.size()));
                w.U32(static_cast<std::uint32_t>(bits.size()));
                w.U32(0);
                w.U32(kRops[in.Byte() % 6]);
                w.U32(point());
                w.U32(point());
                w.bytes += info + bits;
                w.End(at);
            } else {
                const std::size_t at = w.Begin(kind == 1 ? EmfRecord::AlphaBlend : EmfRecord::TransparentBlt);
                for (int k = 0; k < 4; ++k) w.U32(0);
                for (int k = 0; k < 4; ++k) w.U32(point());
                // For AlphaBlend, the top byte says the source has its own alpha and the byte
                // below is the overall opacity. For TransparentBlt, the word is the colour left
                // out, a grey.
                w.U32(kind == 1 ? 0x01000000u | (in.Byte() << 16) : in.Byte() * 0x10101u);
                w.U32(in.Below(100));
                w.U32(in.Below(100));
                // The identity transform for the source.
                for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) w.F32(v);
                w.U32(0);
                w.U32(0);
                // The fixed part is 108 bytes here, as the source's transform and size are fields
                // too.
                w.U32(108);
                w.U32(static_cast<std::uint32_t>(info.size()));
                w.U32(static_cast<std::uint32_t>(108 + info.size()));
                w.U32(static_cast<std::uint32_t>(bits.size()));
                w.U32(in.Count(5000));
                w.U32(in.Count(5000));
                w.bytes += info + bits;
                w.End(at);
            }
            break;
        }
        case 29: {  // a pattern brush
            std::string info, bits;
            Dib(in, info, bits);
            const std::size_t at = w.Begin(in.Byte() % 2 ? EmfRecord::CreateDibPatternBrushPt : EmfRecord::CreateMonoBrush);
            w.U32(in.Below(16));
            w.U32(0);
            // Six parameter words after the type and size put the bitmap header at 32.
            w.U32(32);
            w.U32(static_cast<std::uint32_t>(info.size()));
            w.U32(static_cast<std::uint32_t>(32 + info.size()));
            w.U32(static_cast<std::uint32_t>(bits.size()));
            w.bytes += info + bits;
            w.End(at);
            break;
        }
        // A blit without a bitmap: its offsets and sizes are 0, and only the brush and the surface
        // take part. The exclusive or turns operation F0, copy the brush, into 5A, combine the
        // brush with what is there. 0x3F800000 is 1.0f, for an identity transform.
        case 30: w.Simple(EmfRecord::BitBlt, {0, 0, 0, 0, point(), point(), point(), point(), 0x00F00021u ^ (in.Byte() % 2 ? 0 : 0x00AA0000u), 0, 0,
                                              0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0}); break;
        case 31: w.Simple(EmfRecord::SetPixelV, {point(), point(), in.Byte() * 0x10101u}); break;
        case 32: w.Simple(EmfRecord::MoveToEx, {point(), point()}); break;
        case 33: w.Simple(EmfRecord::LineTo, {point(), point()}); break;
        case 34: w.Simple(EmfRecord::SetBkMode, {in.Byte() % 2 + 1}); break;
        case 35: w.Simple(EmfRecord::SetPolyFillMode, {in.Byte() % 2 + 1}); break;
        case 36: w.Simple(EmfRecord::SetTextAlign, {in.Byte() & 0x1F}); break;
        case 37: w.Simple(in.Byte() % 2 ? EmfRecord::SetTextColor : EmfRecord::SetBkColor, {in.Byte() * 0x10305u}); break;
        // The number of dash lengths is 0 even when the style drawn is 7, dashes given by the
        // user.
        case 38: w.Simple(EmfRecord::ExtCreatePen, {in.Below(16), 0, 0, 0, 0, 0x00010000u * (in.Byte() % 4) | (in.Byte() % 8), in.Below(5000), 0, in.Byte() * 0x10101u, 0, 0}); break;
        default: {  // a run of one record many times over
            // The values are drawn once and the loop reads no input, so a few bytes can ask for
            // 20,000 shapes: as ellipses, 480,000 bytes of records.
            const std::uint32_t times = in.Count(20'000);
            const std::uint32_t a = point(), b = point(), c = point(), d = point();
            const EmfRecord type = in.Byte() % 2 ? EmfRecord::Ellipse : EmfRecord::RoundRect;
            for (std::uint32_t i = 0; i < times; ++i) {
                // The ellipses are identical; the round rectangles' third value steps through
                // seven values, so neighbours differ.
                if (type == EmfRecord::Ellipse) w.Simple(type, {a, b, c, d});
                else w.Simple(type, {a, b, c + i % 7, d, 5, 5});
            }
        }
    }
}

// The records are made first because the header states their bytes and number. The size limit is
// checked between calls to Record, so the last one may carry the body past it.
std::string Metafile(Choices& in) {
    // The frame: a small picture, a chart's size, or a very large one.
    static constexpr std::int32_t kSides[] = {100, 1000, 4000, 16000};
    const std::int32_t width = kSides[in.Byte() % 4], height = kSides[in.Byte() % 4];
    Writer body;
    // A few megabytes at most: the file's own bytes are not what is measured here.
    while (in.More() && body.bytes.size() < (std::size_t{4} << 20)) Record(in, body);
    Writer h;
    // The header is written without Begin and End, so it is not in any `records` count.
    h.U32(1);
    h.U32(88);
    // The bounds include their last pixel, hence 999 for a side of 1000.
    for (std::int32_t v : {0, 0, width - 1, height - 1}) h.I32(v);
    for (std::int32_t v : {0, 0, width * 10, height * 10}) h.I32(v);  // 0.01 mm on a device of 10 pixels a millimetre
    h.U32(0x464D4520);
    h.U32(0x10000);
    // The whole file: the 88-byte header, the body and the 20-byte end record.
    h.U32(static_cast<std::uint32_t>(88 + body.bytes.size() + 20));
    // The body's records, the header and the end record.
    h.U32(body.records + 2);
    // Has to cover the object numbers Record uses, 0 to 15.
    h.U32(16);  // handles
    h.U32(0);
    h.U32(0);
    h.U32(0);
    // The device in pixels, then in millimetres: 1000 over 100 is the 10 pixels a millimetre that
    // the frame above relies on.
    for (std::int32_t v : {1000, 1000, 100, 100}) h.I32(v);
    Writer eof;
    // No palette entries, their offset, and the record's own size again, which the format wants as
    // the last word.
    eof.Simple(EmfRecord::Eof, {0, 16, 20});
    return h.bytes + body.bytes + eof.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartPictureFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Choices in(data, size);
    // Depends on the input alone, so a saved input makes the same metafile again.
    const std::string file = Metafile(in);
    // PIGMENTO_FUZZ_WRITE=FILE keeps the metafile an input makes, to look at a finding.
    if (const char* keep = std::getenv("PIGMENTO_FUZZ_WRITE")) {
        // The file is replaced at each input, so this is for running a single one. If it cannot be
        // opened, the run goes on without it.
        if (std::FILE* out = std::fopen(keep, "wb")) {
            std::fwrite(file.data(), 1, file.size(), out);
            std::fclose(out);
        }
    }
    // New for each input, so that no state passes from one to the next.
    TMetafile picture;
    return FuzzPicture(picture, reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
}

// SPDX-License-Identifier: MIT
#include "HostileFiles.h"

#include "MetafileRecordTypes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>

#include <jpeglib.h>
#include <zlib.h>

namespace {

// A pseudo-random zig-zag across the frame: every edge crosses most rows.
std::vector<int> ZigZag(std::size_t points, int width, int height) {
    std::vector<int> xy;
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < points; ++i) {
        // The seed is fixed and the unsigned product wraps, so the same arguments give the same
        // points on every run.
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so they are shifted out
        // before the remainder is taken.
        xy.push_back(static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(width)));
        // Even points lie on the top edge and odd ones on the bottom, so each side between
        // neighbours spans the full height. The result is a flat list of x, y pairs.
        xy.push_back(i % 2 == 0 ? 0 : height);
    }
    return xy;
}

// Writes just the two headers of a 24-bit BMP, 14 + 40 = 54 bytes. Both the file size and the
// offset of the pixels say 54, so the claimed width and height have no data behind them.
std::string Bmp(int width, int height) {
    ByteWriter f;
    f.u8('B'); f.u8('M'); f.u32(54); f.u32(0); f.u32(54);
    f.u32(40); f.i32(width); f.i32(height); f.u16(1); f.u16(24); f.u32(0); f.u32(0); f.u32(0); f.u32(0); f.u32(0); f.u32(0);
    return f.b;
}

std::uint32_t Crc(const std::string& bytes) { return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()))); }

// Appends one PNG chunk. The length covers the data alone, while the checksum covers the type and
// the data; both are written with the highest byte first. The type must have four characters.
void Chunk(std::string& png, const char* type, const std::string& data) {
    const std::string body = std::string(type, 4) + data;
    const std::uint32_t n = static_cast<std::uint32_t>(data.size()), crc = Crc(body);
    for (int i = 3; i >= 0; --i) png += static_cast<char>(n >> (8 * i));
    png += body;
    for (int i = 3; i >= 0; --i) png += static_cast<char>(crc >> (8 * i));
}

// A grey PNG of width x height and `depth` bits whose rows are all zero, compressed as far as
// zlib goes; `more` (whole chunks) follows the header.
std::string Png(std::uint32_t width, std::uint32_t height, bool truncated, int depth = 8, const std::string& more = "") {
    std::string png = "\x89PNG\r\n\x1A\n";
    std::string ihdr;
    for (std::uint32_t v : {width, height})
        for (int i = 3; i >= 0; --i) ihdr += static_cast<char>(v >> (8 * i));
    ihdr += static_cast<char>(depth);
    ihdr += std::string("\x00\x00\x00\x00", 4);  // grey, deflate, no filter, no interlace
    Chunk(png, "IHDR", ihdr);
    png += more;
    if (truncated) return png + std::string(63, '\0');
    z_stream z{};
    deflateInit(&z, 9);
    std::string out;
    const std::size_t raw = (static_cast<std::size_t>(width) * static_cast<std::size_t>(depth) / 8 + 1) * height;
    std::vector<unsigned char> zeros(1 << 16, 0);
    std::vector<unsigned char> buf(1 << 16);
    std::size_t fed = 0;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t take = std::min(zeros.size(), raw - fed);
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(take);
        fed += take;
        flush = fed == raw ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<char*>(buf.data()), buf.size() - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    Chunk(png, "IDAT", out);
    Chunk(png, "IEND", "");
    return png;
}

// Wraps a PNG in an icon file with one entry. The size bytes are 0, which stands for 256, so the
// real dimensions appear only inside the PNG. The picture starts at 22, after 6 bytes of header
// and a 16-byte entry.
std::string IconWithPng(const std::string& png) {
    ByteWriter f;
    f.u16(0); f.u16(1); f.u16(1);
    f.u8(0); f.u8(0); f.u8(0); f.u8(0); f.u16(1); f.u16(32); f.u32(static_cast<std::uint32_t>(png.size())); f.u32(22);
    return f.b + png;
}

// Overwrites the dimensions in the frame header and leaves the compressed data as it was, so a
// tiny picture claims to be a huge one. Both values must fit in 16 bits.
void PatchJpegSize(std::string& jpeg, int width, int height) {
    // Starts behind the two-byte SOI marker and goes from segment to segment, so bytes inside a
    // table that look like a frame marker are not taken for one.
    for (std::size_t i = 2; i + 9 < jpeg.size();) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        const std::size_t length = (static_cast<unsigned char>(jpeg[i + 2]) << 8) | static_cast<unsigned char>(jpeg[i + 3]);
        // Baseline and progressive frames, the two kinds that SmallJpeg produces. After the
        // marker, the length and one byte of precision come height and then width.
        if (marker == 0xC0 || marker == 0xC2) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xFF);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xFF);
            return;
        }
        // The stored length includes its own two bytes but not the two of the marker.
        i += 2 + length;
    }
}

}  // namespace

// Builds one WMF record. Its size field counts 16-bit words and includes itself (two words) and
// the function number (one), so a record without parameters has size 3.
std::string WmfRecord(int function, const std::vector<int>& words) {
    ByteWriter r;
    r.u32(3 + static_cast<std::uint32_t>(words.size()));
    r.u16(function);
    for (int w : words) r.u16(w);
    return r.b;
}

// Builds one EMF record. Unlike in a WMF, the size is in bytes and includes the type and size
// fields: four parameters give 8 + 16 = 24. Whole 32-bit parameters keep the length a multiple of
// four, as EMF requires.
std::string EmfRecord(std::uint32_t type, const std::vector<std::uint32_t>& params) {
    ByteWriter r;
    r.u32(type);
    r.u32(8 + 4 * static_cast<std::uint32_t>(params.size()));
    for (std::uint32_t p : params) r.u32(p);
    return r.b;
}

std::string PlaceableMetafile(const std::string& records, int right, int bottom, int unitsPerInch) {
    ByteWriter h;
    h.u32(0x9AC6CDD7); h.u16(0);
    h.u16(0); h.u16(0); h.u16(right); h.u16(bottom);
    h.u16(unitsPerInch);
    h.u32(0);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(h.b[i]) | (static_cast<unsigned char>(h.b[i + 1]) << 8));
    h.u16(sum);
    ByteWriter meta;
    // A table of as many objects as a file may declare.
    meta.u16(1); meta.u16(9); meta.u16(0x300); meta.u32(static_cast<std::uint32_t>(9 + records.size() / 2 + 3)); meta.u16(0xFFFF); meta.u32(8); meta.u16(0);
    return h.b + meta.b + records + WmfRecord(META_EOF, {});
}

std::string EnhancedMetafile(const std::string& records, std::uint32_t recordCount, int width, int height) {
    ByteWriter h;
    h.u32(1); h.u32(88);
    h.i32(0); h.i32(0); h.i32(width - 1); h.i32(height - 1);
    h.i32(0); h.i32(0); h.i32(10 * width); h.i32(10 * height);  // 0.01 mm on a device of 10 pixels a millimetre
    h.u32(0x464D4520); h.u32(0x10000);
    const std::string eof = EmfRecord(EMR_EOF, {0, 16, 20});
    h.u32(static_cast<std::uint32_t>(88 + records.size() + eof.size()));
    h.u32(recordCount + 2); h.u16(0xFFFF); h.u16(0); h.u32(0); h.u32(0); h.u32(0);  // the most handles a file may declare
    h.i32(1000); h.i32(1000); h.i32(100); h.i32(100);
    return h.b + records + eof;
}

namespace {
// A JPEG that libjpeg compresses from rows `fill` writes, with the parameters `setup` sets
// after the defaults.
std::string CompressedJpeg(int width, int height, int components, J_COLOR_SPACE space, const std::function<void(jpeg_compress_struct&)>& setup,
                           const std::function<void(int y, unsigned char* row)>& fill) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    setup(c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(components));
    for (int y = 0; y < height; ++y) {
        fill(y, row.data());
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::string jpeg(reinterpret_cast<char*>(out), size);
    std::free(out);
    jpeg_destroy_compress(&c);
    return jpeg;
}

// A 16 x 16 JPEG of a colour ramp: progressive or baseline, with its chroma subsampled or not.
std::string SmallJpeg(bool progressive, bool subsampled) {
    return CompressedJpeg(
        16, 16, 3, JCS_RGB,
        [&](jpeg_compress_struct& c) {
            if (!subsampled)
                for (int i = 0; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
            if (progressive) jpeg_simple_progression(&c);
        },
        [](int y, unsigned char* row) {
            for (int x = 0; x < 16 * 3; ++x) row[x] = static_cast<unsigned char>(x * 5 + y * 9);
        });
}
}  // namespace

// A flat grey progressive JPEG of width x height in `scans` scans (at most 505): the DC scan,
// then each AC coefficient on its own, its first scan for bit 7 and a refinement for every lower
// bit. Every coefficient is zero, so a scan is one run of empty blocks: a few bytes each.
std::string RefinedGreyJpeg(int width, int height, int scans) {
    std::vector<jpeg_scan_info> script;
    script.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int k = 1; k <= 63 && static_cast<int>(script.size()) < scans; ++k)
        for (int bit = 7; bit >= 0 && static_cast<int>(script.size()) < scans; --bit)
            script.push_back({1, {0, 0, 0, 0}, k, k, bit == 7 ? 0 : bit + 1, bit});
    return CompressedJpeg(
        width, height, 1, JCS_GRAYSCALE,
        [&](jpeg_compress_struct& c) {
            c.scan_info = script.data();
            c.num_scans = static_cast<int>(script.size());
        },
        [width](int, unsigned char* row) { std::fill(row, row + width, 128); });
}

std::string HeaderOnlyJpeg(int width, int height) {
    std::string jpeg = SmallJpeg(false, true);
    PatchJpegSize(jpeg, width, height);
    // Up to the end of the scan's header: no picture data follows.
    const std::size_t sos = jpeg.find("\xFF\xDA");
    const std::size_t length = (static_cast<unsigned char>(jpeg[sos + 2]) << 8) | static_cast<unsigned char>(jpeg[sos + 3]);
    // The length includes its own two bytes but not the marker: with three components it is 12,
    // and the cut falls 14 bytes after the start of the marker. No EOI is left either.
    return jpeg.substr(0, sos + 2 + length);
}

std::string ProgressiveJpeg(int width, int height, int repeats, bool subsampled) {
    std::string jpeg = SmallJpeg(true, subsampled);
    PatchJpegSize(jpeg, width, height);
    if (repeats > 0) {
        // The last scan, from its SOS marker to the EOI, once more each time.
        const std::size_t lastScan = jpeg.rfind("\xFF\xDA");
        // The last two bytes are the EOI marker, which must stay at the very end. The last scan
        // can be repeated as it is, because no later segment replaces the Huffman tables it uses.
        const std::string scan = jpeg.substr(lastScan, jpeg.size() - 2 - lastScan);
        std::string more;
        for (int i = 0; i < repeats; ++i) more += scan;
        jpeg.insert(jpeg.size() - 2, more);
    }
    return jpeg;
}

namespace {

// A DIB header of `width` x `height`, `bits` a pixel, `compression`, with a table of black and
// white when it has one, for bits of `size` bytes.
std::string DibHeader(int width, int height, int bits, std::uint32_t compression, std::size_t size) {
    ByteWriter h;
    h.u32(40); h.i32(width); h.i32(height); h.u16(1); h.u16(bits); h.u32(compression);
    h.u32(static_cast<std::uint32_t>(size)); h.u32(0); h.u32(0);
    // Declaring two colours keeps the table at 8 bytes even for 8-bit pixels, so the result is 48
    // bytes long with a table and 40 without.
    h.u32(bits <= 8 ? 2 : 0); h.u32(0);
    if (bits <= 8) { h.u32(0); h.u32(0x00FFFFFF); }
    return h.b;
}

// Run-length data that moves down to the last of `rows` rows by deltas and ends there: every
// row is reached, none holds a pixel.
std::string RleDeltasToTheLastRow(int rows) {
    ByteWriter b;
    // A delta is the bytes 0, 2, dx, dy, and dy holds at most 255. For 18,000 rows that takes 71
    // deltas: 70 of 255 rows and a last one of 149, together 17,999.
    for (int y = 0; y < rows - 1; y += 255) { b.u8(0); b.u8(2); b.u8(0); b.u8(std::min(255, rows - 1 - y)); }
    // Ends the bitmap. With the padding below, 18,000 rows take 288 bytes and 256 rows take 8.
    b.u8(0); b.u8(1);
    while (b.b.size() % 4 != 0) b.u8(0);
    return b.b;
}

// Run-length data for a picture of two rows: n deltas of 255 to the right, a run of four
// pixels, then both rows' ends. Past 8,421,505 deltas a position kept in 32 bits wraps round.
std::string RleDeltasPastTheEdge(std::size_t n) {
    std::string b;
    b.reserve(4 * n + 8);
    for (std::size_t i = 0; i < n; ++i) b += std::string("\x00\x02\xFF\x00", 4);
    b += std::string("\x04\x01\x00\x00\x00\x01", 6);
    return b;
}

// Adds up to three zero bytes, because the length of an EMF record must be a multiple of four.
std::string Padded(std::string bytes) {
    while (bytes.size() % 4 != 0) bytes += '\0';
    return bytes;
}

// StretchDIBits of a DIB (header and bits) over 1 x 1 units with raster operation `rop`.
std::string StretchDIBits(const std::string& info, const std::string& bits, int srcWidth, int srcHeight, std::uint32_t rop = 0x00CC0020) {
    const std::string padded = Padded(bits);
    ByteWriter r;
    // The fixed part takes 80 bytes. The header follows at 80 and the bits directly behind it;
    // both offsets count from the start of the record.
    r.u32(81); r.u32(static_cast<std::uint32_t>(80 + info.size() + padded.size()));
    for (int k = 0; k < 4; ++k) r.i32(0);
    r.i32(0); r.i32(0); r.i32(0); r.i32(0); r.i32(srcWidth); r.i32(srcHeight);
    r.u32(80); r.u32(static_cast<std::uint32_t>(info.size())); r.u32(static_cast<std::uint32_t>(80 + info.size()));
    // The size of the bits is given without the padding, which counts only towards the record
    // size.
    r.u32(static_cast<std::uint32_t>(bits.size())); r.u32(0); r.u32(rop); r.i32(1); r.i32(1);
    return r.b + info + padded;
}

// A Windows metafile's StretchDIB of a DIB (header and bits) from its whole source over 1 x 1 units.
std::string WmfStretchDib(const std::string& info, const std::string& bits, int srcWidth, int srcHeight) {
    std::string dib = info + bits;
    if (dib.size() % 2 != 0) dib += '\0';
    ByteWriter r;
    r.u32(static_cast<std::uint32_t>(3 + 2 + 9 + dib.size() / 2));
    r.u16(META_STRETCHDIB);
    r.u32(0x00CC0020);
    r.u16(0);
    r.u16(srcHeight); r.u16(srcWidth); r.u16(0); r.u16(0);
    r.u16(1); r.u16(1); r.u16(0); r.u16(0);
    return r.b + dib;
}

// CreateDIBPatternBrushPt (or CreateMonoBrush) of a DIB at object index `index`.
std::string PatternBrush(std::uint32_t index, const std::string& info, const std::string& bits, bool mono = false) {
    const std::string padded = Padded(bits);
    ByteWriter r;
    // Both record types share one layout: 32 fixed bytes, then the header, then the bits.
    r.u32(mono ? 93 : 94); r.u32(static_cast<std::uint32_t>(32 + info.size() + padded.size()));
    r.u32(index); r.u32(0); r.u32(32); r.u32(static_cast<std::uint32_t>(info.size()));
    r.u32(static_cast<std::uint32_t>(32 + info.size())); r.u32(static_cast<std::uint32_t>(bits.size()));
    return r.b + info + padded;
}

// A record of 16-bit points (Polygon16, Polyline16, ...): x and y after each other, moved by `shift`.
std::string Points16(std::uint32_t type, const std::vector<int>& xy, int shift = 0) {
    ByteWriter r;
    r.u32(type); r.u32(static_cast<std::uint32_t>(28 + 2 * xy.size()));
    for (int k = 0; k < 4; ++k) r.i32(0);
    r.u32(static_cast<std::uint32_t>(xy.size() / 2));
    for (int v : xy) r.u16(v + shift);
    return r.b;
}

// n rectangles of `side` units on a grid over the frame.
std::string SmallRectangles(std::size_t n, std::uint32_t side) {
    std::string r;
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<std::uint32_t>(i % 90), y = static_cast<std::uint32_t>(i / 90 % 40);
        r += EmfRecord(EMR_RECTANGLE, {x, y, x + side, y + side});
    }
    return r;
}

// A world transform turning by 45 degrees about the origin.
std::string Turned45() {
    ByteWriter r;
    r.u32(35); r.u32(32);
    // The sine and cosine of 45 degrees are equal, so one constant serves both. The last two
    // values shift the result by 50 to the right: (0, 100) lands near (-20.7, 70.7).
    const float c = 0.70710678f;
    for (float v : {c, c, -c, c, 50.0f, 0.0f}) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        r.u32(bits);
    }
    return r.b;
}

// ExtSelectClipRgn of the rectangles (left, top, right, bottom each) by `mode`.
std::string ClipRegion(const std::vector<std::array<int, 4>>& rects, std::uint32_t mode) {
    std::vector<std::uint32_t> p{static_cast<std::uint32_t>(32 + 16 * rects.size()), mode, 32, 1, static_cast<std::uint32_t>(rects.size()),
                                 static_cast<std::uint32_t>(16 * rects.size()), 0, 0, 0, 0};
    for (const auto& r : rects)
        for (int v : r) p.push_back(static_cast<std::uint32_t>(v));
    return EmfRecord(EMR_EXTSELECTCLIPRGN, p);
}

// n bars of one pixel, across (rows) or down (columns), one pixel apart.
std::vector<std::array<int, 4>> Bars(int n, bool across) {
    std::vector<std::array<int, 4>> rects;
    for (int i = 0; i < n; ++i) rects.push_back(across ? std::array<int, 4>{0, 2 * i, 4096, 2 * i + 1} : std::array<int, 4>{2 * i, 0, 2 * i + 1, 4096});
    return rects;
}

std::uint32_t U(int v) { return static_cast<std::uint32_t>(v); }

// ExtCreateFontIndirectW of a face at `index`, `height` pixels high.
std::string FontRecord(std::uint32_t index, const std::string& face, int height) {
    ByteWriter r;
    r.u32(82); r.u32(8 + 4 + 92);
    r.u32(index); r.i32(height); r.i32(0); r.i32(0); r.i32(0); r.i32(400); r.u32(0); r.u32(0);
    for (std::size_t i = 0; i < 32; ++i) r.u16(i < face.size() ? face[i] : 0);
    return r.b;
}

// ExtTextOutW of one letter at (x, y); `clipped`: to the 8 x 8 box there (ETO_CLIPPED).
std::string Letter(int x, int y, bool clipped = false) {
    ByteWriter r;
    r.u32(84); r.u32(8 + 68 + 4);
    for (int k = 0; k < 4; ++k) r.i32(0);  // bounds
    r.u32(1); r.u32(0); r.u32(0);          // graphics mode, scale
    r.i32(x); r.i32(y); r.u32(1); r.u32(76); r.u32(clipped ? 4 : 0);
    for (int v : clipped ? std::array<int, 4>{x, y, x + 8, y + 8} : std::array<int, 4>{}) r.i32(v);  // rectangle
    r.u32(0);                              // no advances
    r.u16('A'); r.u16(0);
    return r.b;
}

// An enhanced metafile recorded on a device of 96 pixels an inch, whose frame is `width` x
// `height` pixels (multiples of 24): its device units are the pixels of the picture at its own size.
std::string MetafileAt96Dpi(const std::string& records, std::uint32_t recordCount, int width, int height) {
    std::string file = EnhancedMetafile(records, recordCount, width, height);
    ByteWriter frame;
    frame.i32(0); frame.i32(0); frame.i32(width * 2540 / 96); frame.i32(height * 2540 / 96);
    file.replace(24, 16, frame.b);
    ByteWriter device;
    device.i32(480); device.i32(480); device.i32(127); device.i32(127);  // 5 inches both ways
    file.replace(72, 16, device.b);
    return file;
}

// n stripes of one pixel down a picture `height` pixels high, one pixel apart.
std::vector<std::array<int, 4>> TallStripes(int n, int height) {
    std::vector<std::array<int, 4>> rects;
    for (int i = 0; i < n; ++i) rects.push_back({2 * i, 0, 2 * i + 1, height});
    return rects;
}

std::string SetPixel(int x, int y) { return EmfRecord(EMR_SETPIXELV, {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0}); }

// A zTXt chunk whose text inflates to `bytes` zeros.
std::string Ztxt(std::size_t bytes) {
    std::vector<unsigned char> zeros(bytes, 0);
    uLongf size = compressBound(static_cast<uLong>(bytes));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, zeros.data(), static_cast<uLong>(bytes), 9);
    packed.resize(size);
    return std::string("Comment\0\0", 9) + packed;
}

}  // namespace

std::vector<HostileFile> HostileFiles() {
    std::vector<HostileFile> files;
    files.push_back({"objects.wmf", [](std::size_t n) {
                         std::string r;
                         for (std::size_t i = 0; i < n; ++i) r += WmfRecord(META_CREATEPALETTE, {});
                         return PlaceableMetafile(r);
                     }, 170'000});
    files.push_back({"dibs.emf", [](std::size_t n) {
                         std::string r;
                         for (std::size_t i = 0; i < n; ++i) {
                             // StretchDIBits: bounds, destination, source, the header at 80, no bits.
                             ByteWriter rec;
                             rec.u32(81); rec.u32(80 + 40);
                             for (int k = 0; k < 4; ++k) rec.i32(0);
                             rec.i32(0); rec.i32(0); rec.i32(0); rec.i32(0); rec.i32(49981); rec.i32(7161);
                             rec.u32(80); rec.u32(40); rec.u32(120); rec.u32(0); rec.u32(0); rec.u32(0x00CC0020);
                             rec.i32(100); rec.i32(50);
                             rec.u32(40); rec.i32(49981); rec.i32(7161); rec.u16(1); rec.u16(24);
                             for (int k = 0; k < 6; ++k) rec.u32(0);
                             r += rec.b;
                         }
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(n));
                     }, 20});
    files.push_back({"huge-progressive.jpg", [](std::size_t n) { return ProgressiveJpeg(49981, static_cast<int>(std::min<std::size_t>(n, 65500)), 0); }, 7161});
    files.push_back({"png-at-the-cap.ico", [](std::size_t n) { return IconWithPng(Png(16384, static_cast<std::uint32_t>(n), false)); }, 21845});
    files.push_back({"png-truncated.ico", [](std::size_t n) { return IconWithPng(Png(16384, static_cast<std::uint32_t>(n), true)); }, 21845});
    files.push_back({"polygon.wmf", [](std::size_t n) {
                         std::vector<int> words{static_cast<int>(std::min<std::size_t>(n, 65535))};
                         for (int v : ZigZag(std::min<std::size_t>(n, 65535), 1000, 500)) words.push_back(v);
                         return PlaceableMetafile(WmfRecord(META_POLYGON, words));
                     }, 65'000});
    files.push_back({"polygons.emf", [](std::size_t n) {
                         // Polygon16 records of 16,000 points each, n points in all.
                         std::string r;
                         std::uint32_t count = 0;
                         for (std::size_t done = 0; done < n; done += 16'000, ++count) {
                             r += Points16(EMR_POLYGON16, ZigZag(std::min<std::size_t>(16'000, n - done), 99, 49));
                         }
                         return EnhancedMetafile(r, count);
                     }, 250'000});
    files.push_back({"rectangles.emf", [](std::size_t n) {
                         std::string r;
                         for (std::size_t i = 0; i < n; ++i) r += EmfRecord(EMR_RECTANGLE, {0, 0, 99, 49});
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(n));
                     }, 500'000});
    // Clip rectangles that cut the clip into ever more pieces, each followed by a fill.
    files.push_back({"clip-pieces.emf", [](std::size_t n) {
                         std::string r;
                         for (std::size_t i = 0; i < n; ++i) {
                             const auto x = static_cast<std::uint32_t>(i % 50) * 2, y = static_cast<std::uint32_t>(i / 50 % 25) * 2;
                             r += EmfRecord(EMR_EXCLUDECLIPRECT, {x, y, x + 1, y + 1}) + EmfRecord(EMR_RECTANGLE, {0, 0, 99, 49});
                         }
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(2 * n));
                     }, 100'000});
    files.push_back({"frame.wmf", [](std::size_t n) { return PlaceableMetafile("", static_cast<int>(std::min<std::size_t>(n, 32767)), static_cast<int>(std::min<std::size_t>(n, 32767)), 1); }, 32767});
    files.push_back({"repeated-scans.jpg", [](std::size_t n) { return ProgressiveJpeg(64, 64, static_cast<int>(n)); }, 20'000});
    // A tall picture of 16.8 megapixels whose last scan repeats n times: each walks all of it.
    files.push_back({"scans-of-a-tall-picture.jpg", [](std::size_t n) { return ProgressiveJpeg(259, 64784, static_cast<int>(n)); }, 200});
    files.push_back({"scans-of-a-wide-picture.jpg", [](std::size_t n) { return ProgressiveJpeg(65500, 5464, static_cast<int>(n), true); }, 200});
    files.push_back({"header-only.bmp", [](std::size_t n) { return Bmp(49981, static_cast<int>(n)); }, 7161});
    files.push_back({"savedc.emf", [](std::size_t n) {
                         std::string r;
                         r.reserve(n * 8);
                         for (std::size_t i = 0; i < n; ++i) r += EmfRecord(EMR_SAVEDC, {});
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(n));
                     }, 2'000'000});
    // A run-length bitmap that claims n x n and holds only its end marker: on its own, and as
    // 20 StretchDIBits records onto one pixel each.
    files.push_back({"rle-claims.bmp", [](std::size_t n) {
                         const int side = static_cast<int>(n);
                         const std::string info = DibHeader(side, side, 8, 1, 2);
                         ByteWriter f;
                         f.u8('B'); f.u8('M'); f.u32(static_cast<std::uint32_t>(14 + info.size() + 2)); f.u32(0);
                         f.u32(static_cast<std::uint32_t>(14 + info.size()));
                         return f.b + info + std::string("\x00\x01", 2);
                     }, 18'000});
    files.push_back({"rle-dibs.emf", [](std::size_t n) {
                         const int side = static_cast<int>(n);
                         std::string r;
                         for (int i = 0; i < 20; ++i) r += StretchDIBits(DibHeader(side, side, 8, 1, 2), std::string("\x00\x01", 2), side, side);
                         return EnhancedMetafile(r, 20);
                     }, 18'000});
    // The same reaching every row by deltas: a bitmap of n x n the data does show.
    files.push_back({"rle-delta-dibs.emf", [](std::size_t n) {
                         const int side = static_cast<int>(n);
                         const std::string bits = RleDeltasToTheLastRow(side);
                         std::string r;
                         for (int i = 0; i < 20; ++i) r += StretchDIBits(DibHeader(side, side, 8, 1, bits.size()), bits, side, side);
                         return EnhancedMetafile(r, 20);
                     }, 18'000});
    // Bitmap records whose bits are a JPEG header of n x n with no picture data.
    files.push_back({"jpeg-dibs.emf", [](std::size_t n) {
                         const int side = static_cast<int>(n);
                         const std::string jpeg = HeaderOnlyJpeg(side, side);
                         std::string r;
                         for (int i = 0; i < 5; ++i) r += StretchDIBits(DibHeader(side, side, 24, 4, jpeg.size()), jpeg, side, side);
                         return EnhancedMetafile(r, 5);
                     }, 16'000});
    // The same small progressive JPEG whose last scan repeats n times: on its own, in 40 bitmap
    // records of both formats, and in 150 pattern brushes.
    files.push_back({"scans-repeated.jpg", [](std::size_t n) { return ProgressiveJpeg(1448, 1448, static_cast<int>(n)); }, 500});
    files.push_back({"jpeg-scans-dibs.emf", [](std::size_t n) {
                         const std::string jpeg = ProgressiveJpeg(1448, 1448, static_cast<int>(n));
                         std::string r;
                         for (int i = 0; i < 40; ++i) r += StretchDIBits(DibHeader(1448, 1448, 24, 4, jpeg.size()), jpeg, 1448, 1448);
                         return EnhancedMetafile(r, 40);
                     }, 500});
    files.push_back({"jpeg-scans-dibs.wmf", [](std::size_t n) {
                         const std::string jpeg = ProgressiveJpeg(1448, 1448, static_cast<int>(n));
                         std::string r;
                         for (int i = 0; i < 40; ++i) r += WmfStretchDib(DibHeader(1448, 1448, 24, 4, jpeg.size()), jpeg, 1448, 1448);
                         return PlaceableMetafile(r);
                     }, 500});
    // A real progressive greyscale JPEG of n scans, each a few bytes: on its own and in 40
    // bitmap records.
    files.push_back({"scans-refined-grey.jpg", [](std::size_t n) { return RefinedGreyJpeg(1448, 1448, static_cast<int>(n)); }, 500});
    files.push_back({"jpeg-refined-dibs.emf", [](std::size_t n) {
                         const std::string jpeg = RefinedGreyJpeg(1448, 1448, static_cast<int>(n));
                         std::string r;
                         for (int i = 0; i < 40; ++i) r += StretchDIBits(DibHeader(1448, 1448, 24, 4, jpeg.size()), jpeg, 1448, 1448);
                         return EnhancedMetafile(r, 40);
                     }, 500});
    files.push_back({"jpeg-scans-patterns.emf", [](std::size_t n) {
                         const std::string jpeg = ProgressiveJpeg(256, 256, static_cast<int>(n));
                         std::string r;
                         for (std::uint32_t i = 1; i <= 150; ++i) r += PatternBrush(i, DibHeader(256, 256, 24, 4, jpeg.size()), jpeg);
                         return EnhancedMetafile(r, 150);
                     }, 500});
    files.push_back({"jpeg-patterns.emf", [](std::size_t n) {
                         const int side = static_cast<int>(n);
                         const std::string jpeg = HeaderOnlyJpeg(side, side);
                         std::string r;
                         for (std::uint32_t i = 1; i <= 20; ++i) r += PatternBrush(i, DibHeader(8, 8, 24, 4, jpeg.size()), jpeg);
                         return EnhancedMetafile(r, 20);
                     }, 16'000});
    // SRCINVERT over a bitmap of n x n: the raster operation needs a 32-bit copy of it.
    files.push_back({"srcinvert-dib.emf", [](std::size_t n) {
                         const int side = static_cast<int>(n);
                         const std::string bits = RleDeltasToTheLastRow(side);
                         return EnhancedMetafile(StretchDIBits(DibHeader(side, side, 8, 1, bits.size()), bits, side, side, 0x00660046), 1);
                     }, 16'000});
    // n pattern brushes of 256 x 256 at n indices, each a few bytes of run-length data.
    files.push_back({"pattern-brushes.emf", [](std::size_t n) {
                         const std::string bits = RleDeltasToTheLastRow(256);
                         std::string r;
                         for (std::size_t i = 1; i <= n; ++i)
                             r += PatternBrush(static_cast<std::uint32_t>(i), DibHeader(256, 256, 8, 1, bits.size()), bits);
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(n));
                     }, 6'000});
    // AlphaBlend of an honest n x n, 32-bit bitmap with its own alpha.
    files.push_back({"alphablend.emf", [](std::size_t n) {
                         const int side = static_cast<int>(n);
                         const std::size_t bytes = static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4;
                         ByteWriter r;
                         r.u32(114); r.u32(static_cast<std::uint32_t>(108 + 40 + bytes));
                         for (int k = 0; k < 4; ++k) r.i32(0);
                         r.i32(0); r.i32(0); r.i32(100); r.i32(50); r.u32(0x01FF0000);
                         r.i32(0); r.i32(0);
                         for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) { std::uint32_t b; std::memcpy(&b, &v, 4); r.u32(b); }
                         r.u32(0); r.u32(0); r.u32(108); r.u32(40); r.u32(148); r.u32(static_cast<std::uint32_t>(bytes));
                         r.i32(side); r.i32(side);
                         std::string file = r.b + DibHeader(side, side, 32, 0, bytes);
                         file.append(bytes, '\x80');
                         return EnhancedMetafile(file, 1);
                     }, 2'000});
    // Clips under a 45-degree world transform: n rectangles of 1 x 24000, each with a fill.
    files.push_back({"slanted-clips.emf", [](std::size_t n) {
                         std::string r = Turned45();
                         for (std::size_t i = 0; i < n; ++i)
                             r += EmfRecord(EMR_INTERSECTCLIPRECT, {static_cast<std::uint32_t>(i % 50), 0, static_cast<std::uint32_t>(i % 50 + 1), 24'000}) +
                                  EmfRecord(EMR_RECTANGLE, {0, 0, 99, 49});
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(2 * n + 1));
                     }, 20});
    // n clip paths, each a stripe 16,500 rows high at 45 degrees.
    files.push_back({"clip-path-stripes.emf", [](std::size_t n) {
                         std::string r;
                         for (std::size_t i = 0; i < n; ++i) {
                             const std::uint32_t x = static_cast<std::uint32_t>(i % 20);
                             r += EmfRecord(EMR_BEGINPATH, {}) + EmfRecord(EMR_POLYGON16, {0, 0, 0, 0, 4, x, x + 3, (x + 16'503) | (16'500u << 16), (x + 16'500) | (16'500u << 16)}) +
                                  EmfRecord(EMR_ENDPATH, {}) + EmfRecord(EMR_SELECTCLIPPATH, {1}) + EmfRecord(EMR_RECTANGLE, {0, 0, 99, 49});
                         }
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(5 * n));
                     }, 33});
    // A 256 x 256 monochrome pattern brush and n small rectangles filled with it.
    files.push_back({"mono-pattern-fills.emf", [](std::size_t n) {
                         std::string bits(32 * 256, '\x55');
                         const std::string r = PatternBrush(1, DibHeader(256, 256, 1, 0, bits.size()), bits, true) + EmfRecord(EMR_SELECTOBJECT, {1});
                         return EnhancedMetafile(r + SmallRectangles(n, 9), static_cast<std::uint32_t>(n + 2));
                     }, 100'000});
    // A picture of 4000 x 4000 drawn at its own size with a pen 4096 pixels wide: n short lines.
    files.push_back({"wide-pen.emf", [](std::size_t n) {
                         std::string r = EmfRecord(EMR_CREATEPEN, {1, 0, 4096, 0, 0x000000FF}) + EmfRecord(EMR_SELECTOBJECT, {1});
                         for (std::size_t i = 0; i < n; ++i) {
                             const auto x = static_cast<std::uint32_t>(i * 13 % 4000), y = static_cast<std::uint32_t>(i * 29 % 4000);
                             r += EmfRecord(EMR_MOVETOEX, {x, y}) + EmfRecord(EMR_LINETO, {x + 3, y + 2});
                         }
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(2 * n + 2), 4000, 4000);
                     }, 300});
    // Deltas that push the position past 2^31: as a bitmap file, an icon entry and a record.
    files.push_back({"rle-far-deltas.bmp", [](std::size_t n) {
                         const std::string bits = RleDeltasPastTheEdge(n), info = DibHeader(16, 2, 8, 1, bits.size());
                         ByteWriter f;
                         f.u8('B'); f.u8('M'); f.u32(static_cast<std::uint32_t>(14 + info.size() + bits.size())); f.u32(0);
                         f.u32(static_cast<std::uint32_t>(14 + info.size()));
                         return f.b + info + bits;
                     }, 8'500'000});
    files.push_back({"rle-far-deltas.ico", [](std::size_t n) {
                         const std::string bits = RleDeltasPastTheEdge(n), info = DibHeader(16, 4, 8, 1, bits.size());
                         ByteWriter f;
                         f.u16(0); f.u16(1); f.u16(1);
                         f.u8(16); f.u8(2); f.u8(0); f.u8(0); f.u16(1); f.u16(8);
                         f.u32(static_cast<std::uint32_t>(info.size() + bits.size())); f.u32(22);
                         return f.b + info + bits;
                     }, 8'500'000});
    files.push_back({"rle-far-deltas.emf", [](std::size_t n) {
                         const std::string bits = RleDeltasPastTheEdge(n);
                         return EnhancedMetafile(StretchDIBits(DibHeader(16, 2, 8, 1, bits.size()), bits, 16, 2), 1);
                     }, 8'500'000});
    // One region of n one-pixel bars across and n down, and a fill through it.
    files.push_back({"clip-bars.emf", [](std::size_t n) {
                         std::vector<std::array<int, 4>> rects = Bars(static_cast<int>(n), true), down = Bars(static_cast<int>(n), false);
                         rects.insert(rects.end(), down.begin(), down.end());
                         return EnhancedMetafile(ClipRegion(rects, 5) + EmfRecord(EMR_RECTANGLE, {0, 0, 99, 49}), 2);
                     }, 2'048});
    // A clip path of one zig-zag polygon of n points across the picture, and a fill.
    files.push_back({"clip-path-zigzag.emf", [](std::size_t n) {
                         return EnhancedMetafile(EmfRecord(EMR_BEGINPATH, {}) + Points16(EMR_POLYGON16, ZigZag(n, 99, 49)) + EmfRecord(EMR_ENDPATH, {}) + EmfRecord(EMR_SELECTCLIPPATH, {1}) + EmfRecord(EMR_RECTANGLE, {0, 0, 99, 49}), 5);
                     }, 16'384});
    // The same, 256 points from 8,000 pixels above the picture to 8,000 below, where a clip is
    // still kept: every row of the region crosses most of its edges.
    files.push_back({"clip-path-tall-zigzag.emf", [](std::size_t n) {
                         const std::string poly = Points16(EMR_POLYGON16, ZigZag(n, 16'000, 16'000), -8'000);
                         return EnhancedMetafile(EmfRecord(EMR_BEGINPATH, {}) + poly + EmfRecord(EMR_ENDPATH, {}) + EmfRecord(EMR_SELECTCLIPPATH, {1}) + EmfRecord(EMR_RECTANGLE, {0, 0, 99, 49}), 5);
                     }, 256});
    // A clip pushed a million units further at every record, and a fill after each push.
    // A clip region of 1,024 stripes a pixel wide on a picture n pixels high, and one pixel: the
    // toolkit makes a span of each stripe on each row it holds.
    files.push_back({"region-stripes-tall.emf", [](std::size_t n) {
                         const int height = static_cast<int>(n);
                         return MetafileAt96Dpi(ClipRegion(TallStripes(1024, height), 5) + SetPixel(1, 1), 2, 2112, height);
                     }, 65'472});
    // That region moved by two pixels n times, a pixel drawn after each move.
    files.push_back({"region-moves.emf", [](std::size_t n) {
                         std::string r = ClipRegion(TallStripes(1024, 8160), 5);
                         for (std::size_t i = 0; i < n; ++i) r += EmfRecord(EMR_OFFSETCLIPRGN, {2, 0}) + SetPixel(1, 1);
                         return MetafileAt96Dpi(r, static_cast<std::uint32_t>(1 + 2 * n), 2112, 8160);
                     }, 100});
    files.push_back({"region-moves-many.emf", [](std::size_t n) {
                         std::string r = ClipRegion(TallStripes(260, 4104), 5);
                         for (std::size_t i = 0; i < n; ++i) r += EmfRecord(EMR_OFFSETCLIPRGN, {i % 2 == 0 ? 2u : static_cast<std::uint32_t>(-2), 0}) + SetPixel(1, 1);
                         return MetafileAt96Dpi(r, static_cast<std::uint32_t>(1 + 2 * n), 2112, 4104);
                     }, 20'000});
    // n one-letter texts, each clipped to its box, under that region.
    files.push_back({"clipped-texts.emf", [](std::size_t n) {
                         std::string r = ClipRegion(TallStripes(1024, 8160), 5) + FontRecord(1, "Arial", -8) + EmfRecord(EMR_SELECTOBJECT, {1});
                         for (std::size_t i = 0; i < n; ++i) r += Letter(static_cast<int>(i % 250) * 8, static_cast<int>(i / 250 % 1000) * 8, true);
                         return MetafileAt96Dpi(r, static_cast<std::uint32_t>(3 + n), 2112, 8160);
                     }, 12'000});
    files.push_back({"clip-offsets.emf", [](std::size_t n) {
                         std::string r = EmfRecord(EMR_INTERSECTCLIPRECT, {0, 0, 50, 25});
                         for (std::size_t i = 0; i < n; ++i) r += EmfRecord(EMR_OFFSETCLIPRGN, {1'000'000, 1'000'000}) + EmfRecord(EMR_RECTANGLE, {0, 0, 99, 49});
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(2 * n + 1));
                     }, 100'000});
    // A zig-zag line of n points, twenty times enlarged, with a dashed pen 64 units wide: the
    // toolkit cuts all of its length into dashes, most of them far off the surface.
    files.push_back({"dashed-line.emf", [](std::size_t n) {
                         ByteWriter world;
                         world.u32(35); world.u32(32);
                         for (float v : {20.0f, 0.0f, 0.0f, 20.0f, 0.0f, 0.0f}) {
                             std::uint32_t bits;
                             std::memcpy(&bits, &v, 4);
                             world.u32(bits);
                         }
                         const std::string line = Points16(EMR_POLYLINE16, ZigZag(n, 60'000, 60'000), -30'000);
                         return EnhancedMetafile(EmfRecord(EMR_CREATEPEN, {1, 1, 64, 0, 0x000000FF}) + EmfRecord(EMR_SELECTOBJECT, {1}) + world.b + line, 4);
                     }, 16'000});
    // n times: 1,024 bars across, then 1,024 down combined with them by XOR, and a fill.
    files.push_back({"clip-xor.emf", [](std::size_t n) {
                         const std::string across = ClipRegion(Bars(1024, true), 5), down = ClipRegion(Bars(1024, false), 3);
                         std::string r;
                         for (std::size_t i = 0; i < n; ++i) r += across + down + EmfRecord(EMR_RECTANGLE, {0, 0, 99, 49});
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(3 * n));
                     }, 20});
    // A clip off the surface, then n ellipses of +-4,000,000 units.
    files.push_back({"ellipses-off-the-clip.emf", [](std::size_t n) {
                         std::string r = EmfRecord(EMR_INTERSECTCLIPRECT, {U(-20), U(-20), U(-10), U(-10)});
                         for (std::size_t i = 0; i < n; ++i) r += EmfRecord(EMR_ELLIPSE, {U(-4'000'000), U(-4'000'000), 4'000'000, 4'000'000});
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(n + 1));
                     }, 1'000'000});
    // A path of n huge ellipses made the clip, and a fill.
    files.push_back({"path-of-ellipses.emf", [](std::size_t n) {
                         std::string r = EmfRecord(EMR_BEGINPATH, {});
                         for (std::size_t i = 0; i < n; ++i) r += EmfRecord(EMR_ELLIPSE, {U(-4'000'000), U(-4'000'000), 4'000'000, 4'000'000});
                         r += EmfRecord(EMR_ENDPATH, {}) + EmfRecord(EMR_SELECTCLIPPATH, {1}) + EmfRecord(EMR_RECTANGLE, {0, 0, 99, 49});
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(n + 4));
                     }, 30'000});
    // A clip path of one large ellipse and then n small rounded rectangles (a grammar-fuzz finding:
    // the toolkit flattened each small figure into room for the ellipse's points).
    files.push_back({"clip-path-of-figures.emf", [](std::size_t n) {
                         std::string r = EmfRecord(EMR_BEGINPATH, {}) + EmfRecord(EMR_ELLIPSE, {U(-20'000), U(-20'000), 20'000, 20'000});
                         for (std::size_t i = 0; i < n; ++i) {
                             const auto x = static_cast<std::uint32_t>(i % 90);
                             r += EmfRecord(EMR_ROUNDRECT, {x, 1, x + 5, 6, 2, 2});
                         }
                         r += EmfRecord(EMR_ENDPATH, {}) + EmfRecord(EMR_SELECTCLIPPATH, {2}) + EmfRecord(EMR_RECTANGLE, {0, 0, 99, 49});
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(n + 5));
                     }, 20'000});
    // A path opened and never closed, of n small rounded rectangles.
    files.push_back({"open-path.emf", [](std::size_t n) {
                         std::string r = EmfRecord(EMR_BEGINPATH, {});
                         for (std::size_t i = 0; i < n; ++i) r += EmfRecord(EMR_ROUNDRECT, {1, 1, 20, 20, 5, 5});
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(n + 1));
                     }, 3'000'000});
    // n letters, each in a font of a face of its own that is not installed.
    files.push_back({"fonts.emf", [](std::size_t n) {
                         std::string r;
                         for (std::size_t i = 0; i < n; ++i)
                             r += FontRecord(1, "Face" + std::to_string(i), -12) + EmfRecord(EMR_SELECTOBJECT, {1}) + Letter(static_cast<int>(i % 90), 20);
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(3 * n));
                     }, 65'000});
    // An icon of a 32 x 32 PNG whose n comments each inflate to 8 MB.
    files.push_back({"png-comments.ico", [](std::size_t n) {
                         std::string chunks, one;
                         Chunk(one, "zTXt", Ztxt(std::size_t{8} << 20));
                         for (std::size_t i = 0; i < n; ++i) chunks += one;
                         return IconWithPng(Png(32, 32, false, 8, chunks));
                     }, 1'000});
    // A 16-bit PNG of n x n zeros in an icon, and as the BI_PNG bits of a record.
    files.push_back({"png-16-bit.ico", [](std::size_t n) { return IconWithPng(Png(static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n), false, 16)); }, 16'000});
    files.push_back({"png-16-bit-dib.emf", [](std::size_t n) {
                         const int side = static_cast<int>(n);
                         const std::string png = Png(static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n), false, 16);
                         return EnhancedMetafile(StretchDIBits(DibHeader(side, side, 24, 5, png.size()), png, side, side), 1);
                     }, 16'000});
    // A meta region of 125 bars across, a clip of 261 bars down, then n small rectangles.
    files.push_back({"meta-region.emf", [](std::size_t n) {
                         const std::string r = ClipRegion(Bars(125, true), 5) + EmfRecord(EMR_SETMETARGN, {}) + ClipRegion(Bars(261, false), 5);
                         return EnhancedMetafile(r + SmallRectangles(n, 5), static_cast<std::uint32_t>(n + 3));
                     }, 60'000});
    // n solid brushes, each at an index of its own.
    files.push_back({"brushes.emf", [](std::size_t n) {
                         std::string r;
                         for (std::size_t i = 0; i < n; ++i) r += EmfRecord(EMR_CREATEBRUSHINDIRECT, {static_cast<std::uint32_t>(i + 1), 0, 0x0000FF, 0});
                         return EnhancedMetafile(r, static_cast<std::uint32_t>(n));
                     }, 1'000'000});
    // A frame of n x n pixels with eight hatched rectangles over all of it.
    files.push_back({"hatched-frame.emf", [](std::size_t n) {
                         const int side = static_cast<int>(n * 254 / 96);  // the frame's 0.01 mm come out as n pixels
                         std::string r = EmfRecord(EMR_CREATEBRUSHINDIRECT, {1, 2, 0x0000FF, 5}) + EmfRecord(EMR_SELECTOBJECT, {1});
                         for (int i = 0; i < 8; ++i) r += EmfRecord(EMR_RECTANGLE, {0, 0, U(side), U(side)});
                         return EnhancedMetafile(r, 10, side, side);
                     }, 16'000});
    return files;
}

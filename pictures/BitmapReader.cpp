// SPDX-License-Identifier: MIT
#include "BitmapReader.h"

#include "ByteReader.h"
#include "PictureMemory.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

enum Compression : std::uint32_t { kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

[[noreturn]] void Invalid() { throw EInvalidGraphic(SInvalidBitmap); }

struct Header {
    int width = 0;
    int height = 0;  // always positive here
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kRGB;
    std::uint32_t colorsUsed = 0;
    std::uint32_t imageSize = 0;  // bytes of pixel data the header declares; 0 when it does not say
    std::array<std::uint32_t, 3> masks{};  // red, green, blue
    bool core = false;
    std::size_t size = 0;
};

// One channel from a bit-field mask, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (mask == 0) return;
        while (((mask >> shift) & 1u) == 0) ++shift;
        max = mask >> shift;
    }
    int operator()(std::uint32_t pixel) const {
        if (max == 0) return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<int>((v * 255 + max / 2) / max);
    }
};

Header ReadHeader(ByteReader& in) {
    Header h;
    const std::size_t start = in.Pos();
    h.size = in.U32();
    if (h.size == 12) {
        h.core = true;
        h.width = in.U16();
        h.height = in.I16();
        in.U16();  // planes
        h.bitCount = in.U16();
    } else if (h.size >= 40) {
        h.width = in.I32();
        h.height = in.I32();
        in.U16();  // planes
        h.bitCount = in.U16();
        h.compression = in.U32();
        h.imageSize = in.U32();
        in.U32();  // resolution
        in.U32();
        h.colorsUsed = in.U32();
        in.U32();  // important colours
        if (h.size >= 52) {
            h.masks = {in.U32(), in.U32(), in.U32()};
        }
        in.Seek(start);
        in.Skip(h.size);
        if (h.size == 40 && (h.compression == kBitFields || h.compression == kAlphaBitFields)) {
            h.masks = {in.U32(), in.U32(), in.U32()};
            if (h.compression == kAlphaBitFields) in.U32();
        }
    } else {
        Invalid();
    }
    if (h.height < 0) {
        if (h.height == INT32_MIN) Invalid();
        h.height = -h.height;
        h.topDown = true;
    }
    if (h.width <= 0 || h.height == 0) Invalid();
    switch (h.bitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: Invalid();
    }
    const bool rle = h.compression == kRLE8 || h.compression == kRLE4;
    if ((h.compression == kRLE8 && h.bitCount != 8) || (h.compression == kRLE4 && h.bitCount != 4)) Invalid();
    if (rle && h.topDown) Invalid();
    if ((h.compression == kBitFields || h.compression == kAlphaBitFields) && h.bitCount != 16 && h.bitCount != 32) Invalid();
    if (h.compression != kRGB && !rle && h.compression != kBitFields && h.compression != kAlphaBitFields) Invalid();
    if (h.compression == kRGB && h.bitCount == 16) h.masks = {0x7C00, 0x03E0, 0x001F};
    if (h.compression == kRGB && h.bitCount == 32) h.masks = {0xFF0000, 0x00FF00, 0x0000FF};
    if (picture_memory::Bytes(static_cast<std::size_t>(h.width), static_cast<std::size_t>(h.height), 3) > picture_memory::Limit())
        throw EOutOfMemory(SOutOfMemory);
    return h;
}

// The colour table. It never runs past `limit` (the pixel data in a file, the end of the header
// area in a metafile record); in a file, a limit at or before the table's start is no limit.
std::vector<QRgb> ReadPalette(ByteReader& in, const Header& h, std::size_t limit, bool strict) {
    std::vector<QRgb> palette;
    if (h.bitCount > 8) return palette;
    std::size_t count = h.colorsUsed != 0 ? h.colorsUsed : (1u << h.bitCount);
    if (count > 256) count = 256;
    const std::size_t entry = h.core ? 3 : 4;
    if (limit > in.Pos()) count = std::min(count, (limit - in.Pos()) / entry);
    else if (strict) count = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int b = in.U8(), g = in.U8(), r = in.U8();
        if (!h.core) in.U8();
        palette.push_back(qRgb(r, g, b));
    }
    return palette;
}

// One pixel of a picture this reader made (its buffer is its own: no copy to detach from).
void Put(QImage& img, int x, int y, QRgb c) {
    uchar* p = img.bits() + static_cast<std::ptrdiff_t>(y) * img.bytesPerLine() + 3 * x;
    p[0] = static_cast<uchar>(qRed(c));
    p[1] = static_cast<uchar>(qGreen(c));
    p[2] = static_cast<uchar>(qBlue(c));
}

QRgb FromPalette(const std::vector<QRgb>& palette, unsigned index) {
    return index < palette.size() ? palette[index] : qRgb(0, 0, 0);  // out of range: black
}

// Walks run-length data to its end-of-bitmap marker, or to the end of the data once every row
// has ended: a missing marker alone is no error. `put` (when given) receives each pixel's
// palette index at x and y (y counting from the bottom row). Data that ends before the rows the
// picture needs raises EReadError: the reader needs bytes that are not there.
// The position never passes the picture's right edge or the row after its last: deltas and
// ends of line beyond them (millions of them in a large file) would wrap it round.
template <class Sink>
void WalkRle(const unsigned char* data, std::size_t size, bool four, int width, int rows, const Sink& put) {
    int x = 0, y = 0;
    std::size_t i = 0;
    for (;;) {
        if (i >= size && y >= rows) return;  // every row there, each ended by its end-of-line
        if (i + 1 >= size) throw EReadError(SReadError);
        const unsigned count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            for (unsigned k = 0; k < count && x < width; ++k, ++x)
                if (y < rows) put(x, y, four ? ((k & 1) ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            y = std::min(y + 1, rows);
        } else if (value == 1) {  // end of bitmap: it may stand for the last row's end-of-line only
            if (y < rows - 1) throw EReadError(SReadError);
            return;
        } else if (value == 2) {  // delta
            if (i + 1 >= size) throw EReadError(SReadError);
            x = std::min(x + data[i], width);
            y = std::min(y + data[i + 1], rows);
            i += 2;
        } else {  // absolute run of `value` pixels, padded to a word
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (i + bytes > size) throw EReadError(SReadError);
            for (unsigned k = 0; k < value && x < width; ++k, ++x)
                if (y < rows) put(x, y, four ? ((k & 1) ? data[i + k / 2] & 0xF : data[i + k / 2] >> 4) : data[i + k]);
            i += (bytes + 1) & ~std::size_t{1};
        }
    }
}

// Where a DIB's colour table may run to and where its pixels lie.
struct Layout {
    std::size_t paletteLimit = 0;
    bool strictPalette = false;
    std::size_t pixelsStart = 0;  // 0, or before the table's end: right after the table
    bool pixelsPlaced = false;    // pixelsStart stands as given
    std::size_t pixelsEnd = 0;
};

// The pixel data as it lies in the bytes.
struct PixelData {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t start = 0, end = 0;  // in the bytes
    std::size_t stride = 0;          // of an uncompressed row
};

PixelData FindPixels(const std::string& bytes, const ByteReader& in, const Header& h, const Layout& layout) {
    PixelData d;
    d.start = layout.pixelsStart;
    d.end = layout.pixelsEnd;
    if (!layout.pixelsPlaced && (d.start == 0 || d.start < in.Pos())) d.start = in.Pos();
    if (d.end > bytes.size()) d.end = bytes.size();
    if (d.start > d.end) throw EReadError(SReadError);
    d.data = reinterpret_cast<const unsigned char*>(bytes.data()) + d.start;
    d.size = d.end - d.start;
    d.stride = ((static_cast<std::size_t>(h.width) * h.bitCount + 31) / 32) * 4;
    return d;
}

bool IsRle(const Header& h) { return h.compression == kRLE8 || h.compression == kRLE4; }

// The data must be there before memory of the size the header asks for is taken.
void CheckDataIsThere(const Header& h, const PixelData& d, int rows) {
    if (IsRle(h)) {
        // A file that ends before the pixel bytes its header declares is cut short.
        if (h.imageSize > 0 && h.imageSize > d.size) throw EReadError(SReadError);
        WalkRle(d.data, d.size, h.compression == kRLE4, h.width, rows, [](int, int, unsigned) {});
    } else if (d.size / d.stride < static_cast<std::size_t>(rows)) {
        throw EReadError(SReadError);
    }
}

// The picture's rows from the top and its columns that are decoded: all, or those sampled.
struct Taken {
    std::vector<int> rows, columns;
    bool sampled = false;
    int width = 0, height = 0;  // of the picture decoded
};

Taken PixelsTaken(const Header& h, int rows, const DibSampling* sampling) {
    Taken t;
    if (sampling != nullptr) {
        for (int y : sampling->rows) t.rows.push_back(std::clamp(y, 0, rows - 1));
        for (int x : sampling->columns) t.columns.push_back(std::clamp(x, 0, h.width - 1));
    }
    t.sampled = sampling != nullptr && !t.rows.empty() && !t.columns.empty();
    t.width = t.sampled ? static_cast<int>(t.columns.size()) : h.width;
    t.height = t.sampled ? static_cast<int>(t.rows.size()) : rows;
    return t;
}

void DecodeRle(const Header& h, const PixelData& d, int rows, const std::vector<QRgb>& palette, const Taken& taken, QImage& img) {
    if (!taken.sampled) {
        WalkRle(d.data, d.size, h.compression == kRLE4, h.width, rows,
                [&](int x, int y, unsigned index) { Put(img, x, rows - 1 - y, FromPalette(palette, index)); });
        return;
    }
    // Where each pixel of the data lands among those sampled, if it does.
    std::vector<int> rowSlot(static_cast<std::size_t>(rows), -1), columnSlot(static_cast<std::size_t>(h.width), -1);
    for (std::size_t j = 0; j < taken.rows.size(); ++j) rowSlot[static_cast<std::size_t>(taken.rows[j])] = static_cast<int>(j);
    for (std::size_t i = 0; i < taken.columns.size(); ++i) columnSlot[static_cast<std::size_t>(taken.columns[i])] = static_cast<int>(i);
    WalkRle(d.data, d.size, h.compression == kRLE4, h.width, rows, [&](int x, int y, unsigned index) {
        const int j = rowSlot[static_cast<std::size_t>(rows - 1 - y)], i = columnSlot[static_cast<std::size_t>(x)];
        if (i >= 0 && j >= 0) Put(img, i, j, FromPalette(palette, index));
    });
}

// Decodes `count` pixels of one uncompressed row into 24-bit pixels: the source columns listed
// in `columns`, or the first `count` when there is no list.
using RowDecoder = std::function<void(const unsigned char* src, const std::vector<int>* columns, int count, uchar* out)>;

template <class Colour>
RowDecoder RowsOf(Colour colour) {
    return [colour](const unsigned char* src, const std::vector<int>* columns, int count, uchar* out) {
        const auto put = [out](int i, QRgb c) {
            out[3 * i] = static_cast<uchar>(qRed(c));
            out[3 * i + 1] = static_cast<uchar>(qGreen(c));
            out[3 * i + 2] = static_cast<uchar>(qBlue(c));
        };
        if (columns == nullptr) {
            for (int i = 0; i < count; ++i) put(i, colour(src, i));
        } else {
            for (int i = 0; i < count; ++i) put(i, colour(src, (*columns)[static_cast<std::size_t>(i)]));
        }
    };
}

// The row decoder for the picture's bit count, chosen once. An index picture's colours are looked
// up in a full table of 256, black past the colour table's end, so that no pixel is range-checked.
RowDecoder RowDecoderFor(const Header& h, const std::vector<QRgb>& palette) {
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    std::array<QRgb, 256> colours{};
    for (unsigned i = 0; i < colours.size(); ++i) colours[i] = FromPalette(palette, i);
    switch (h.bitCount) {
        case 1: return RowsOf([colours](const unsigned char* src, int x) { return colours[(src[x / 8] >> (7 - x % 8)) & 1]; });
        case 4: return RowsOf([colours](const unsigned char* src, int x) { return colours[(x & 1) ? src[x / 2] & 0xF : src[x / 2] >> 4]; });
        case 8: return RowsOf([colours](const unsigned char* src, int x) { return colours[src[x]]; });
        case 16:
            return RowsOf([red, green, blue](const unsigned char* src, int x) {
                const std::uint32_t p = src[2 * x] | (src[2 * x + 1] << 8);
                return qRgb(red(p), green(p), blue(p));
            });
        case 24: return RowsOf([](const unsigned char* src, int x) { return qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]); });
        default:
            return RowsOf([red, green, blue](const unsigned char* src, int x) {
                const std::uint32_t p = src[4 * x] | (src[4 * x + 1] << 8) | (src[4 * x + 2] << 16) | (static_cast<std::uint32_t>(src[4 * x + 3]) << 24);
                return qRgb(red(p), green(p), blue(p));
            });
    }
}

void DecodeRows(const Header& h, const PixelData& d, int rows, const std::vector<QRgb>& palette, const Taken& taken, QImage& img) {
    const RowDecoder decode = RowDecoderFor(h, palette);
    for (int j = 0; j < taken.height; ++j) {
        const int y = taken.sampled ? taken.rows[static_cast<std::size_t>(j)] : j;  // from the top
        const std::size_t row = static_cast<std::size_t>(h.topDown ? y : rows - 1 - y);
        decode(d.data + row * d.stride, taken.sampled ? &taken.columns : nullptr, taken.width, img.scanLine(j));
    }
}

// A 32-bit icon picture carries alpha; where any is set it replaces the AND mask.
bool ReadAlphaMask(const Header& h, const PixelData& d, int rows, LeasedImage& mask) {
    LeasedImage alpha(h.width, rows, QImage::Format_Grayscale8);
    bool anyAlpha = false;
    for (int row = 0; row < rows; ++row) {
        const unsigned char* src = d.data + row * d.stride;
        uchar* dst = alpha.Pixels().scanLine(h.topDown ? row : rows - 1 - row);
        for (int x = 0; x < h.width; ++x) {
            dst[x] = static_cast<uchar>(255 - src[4 * x + 3]);
            anyAlpha = anyAlpha || src[4 * x + 3] != 0;
        }
    }
    if (anyAlpha) mask = std::move(alpha);
    return anyAlpha;
}

// The AND mask follows the colours: 1 bit a pixel, rows padded to 4 bytes, bottom up.
LeasedImage ReadAndMask(const std::string& bytes, const Header& h, const PixelData& d, int rows) {
    const std::size_t maskStride = ((static_cast<std::size_t>(h.width) + 31) / 32) * 4;
    const std::size_t maskStart = d.start + d.stride * rows;
    LeasedImage mask(h.width, rows, QImage::Format_Grayscale8);
    mask.Pixels().fill(0);
    for (int row = 0; row < rows; ++row) {
        if (maskStart + (row + 1) * maskStride > d.end) break;  // a missing mask shows all
        const unsigned char* src = reinterpret_cast<const unsigned char*>(bytes.data()) + maskStart + row * maskStride;
        const int y = h.topDown ? row : rows - 1 - row;
        uchar* dst = mask.Pixels().scanLine(y);
        for (int x = 0; x < h.width; ++x) dst[x] = ((src[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
    }
    return mask;
}

LeasedImage Decode(const std::string& bytes, ByteReader& in, const Header& h, const Layout& layout, int rows, LeasedImage* mask,
                   const DibSampling* sampling = nullptr) {
    const std::vector<QRgb> palette = ReadPalette(in, h, layout.paletteLimit, layout.strictPalette);
    const PixelData data = FindPixels(bytes, in, h, layout);
    CheckDataIsThere(h, data, rows);
    const Taken taken = PixelsTaken(h, rows, sampling);

    // The colours and the mask are leased together before either is made.
    if (mask != nullptr && !picture_memory::Fits(picture_memory::Bytes(LeasedImage::BytesFor(h.width, rows, QImage::Format_RGB888), 4) / 3))
        throw EOutOfMemory(SOutOfMemory);
    LeasedImage pixels(taken.width, taken.height, QImage::Format_RGB888);
    QImage& img = pixels.Pixels();
    img.fill(palette.empty() ? qRgb(0, 0, 0) : palette[0]);

    if (IsRle(h)) {
        DecodeRle(h, data, rows, palette, taken, img);
        return pixels;
    }
    DecodeRows(h, data, rows, palette, taken, img);
    if (mask == nullptr) return pixels;
    if (h.bitCount == 32 && ReadAlphaMask(h, data, rows, *mask)) return pixels;
    *mask = ReadAndMask(bytes, h, data, rows);
    return pixels;
}

}  // namespace

LeasedImage ReadDib(const std::string& bytes, std::size_t offset, std::size_t pixelsEnd, int heightOverride, LeasedImage* mask,
                    const DibSampling* sampling) {
    ByteReader in(bytes, offset);
    Header h = ReadHeader(in);
    const int rows = heightOverride > 0 ? std::min(heightOverride, h.height) : h.height;
    Layout layout;
    layout.pixelsEnd = pixelsEnd;
    return Decode(bytes, in, h, layout, rows, mask, sampling);
}

LeasedImage ReadDib(const std::string& bytes, const DibPlace& place, const DibSampling* sampling) {
    if (place.infoEnd > bytes.size() || place.infoAt > place.infoEnd) throw EReadError(SReadError);
    ByteReader in(bytes, place.infoAt);
    Header h = ReadHeader(in);
    if (in.Pos() > place.infoEnd) throw EReadError(SReadError);
    Layout layout;
    layout.paletteLimit = place.infoEnd;
    layout.strictPalette = true;
    layout.pixelsStart = place.bitsAt;
    layout.pixelsPlaced = true;
    layout.pixelsEnd = place.bitsEnd;
    return Decode(bytes, in, h, layout, h.height, nullptr, sampling);
}

LeasedImage ReadBitmapFile(const std::string& bytes) {
    ByteReader in(bytes);
    in.Need(14);  // the file header is read whole before its signature is looked at
    if (bytes[0] != 'B' || bytes[1] != 'M') Invalid();
    in.Skip(10);
    const std::uint32_t offBits = in.U32();
    const Header h = ReadHeader(in);
    Layout layout;
    layout.paletteLimit = offBits;
    layout.pixelsStart = offBits;
    layout.pixelsEnd = bytes.size();
    return Decode(bytes, in, h, layout, h.height, nullptr);
}

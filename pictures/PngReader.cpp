// SPDX-License-Identifier: MIT
#include "PngReader.h"

#include "PictureMemory.h"

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <string>

namespace {

// Reads a PNG's size from its fixed header bytes alone, or decodes the whole stream through libpng
// into leased RGBA pixels. Before decoding, the size the header claims is weighed against the data
// present. Unreadable data ends here as EInvalidGraphic, while a picture too large for memory
// raises EOutOfMemory.
[[noreturn]] void Invalid() { throw EInvalidGraphic(SInvalidIcon); }

std::uint32_t BigEndian32(const unsigned char* p) {
    // The first byte is widened before its shift: as a plain int, 0x80 or more shifted by 24 would
    // run into the sign bit.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

constexpr std::size_t kSignatureBytes = 8;

// A deflate stream inflates to at most about 1032 times its size: a PNG whose rows would need
// more than its data could ever hold is damaged, and is refused before memory is taken for it.
bool PngDataCanExist(const unsigned char* data, std::size_t size) {
    constexpr std::size_t kHeaderBytes = 33;  // signature and the IHDR chunk
    if (size < kHeaderBytes || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const std::size_t width = BigEndian32(data + 16), height = BigEndian32(data + 20);
    const unsigned depth = data[24], colourType = data[25];
    const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // Bits round up to whole bytes, and each row has one filter byte more: 10 RGB pixels of depth
    // 8 take 240 bits, so 30 + 1 = 31 bytes.
    const std::size_t rowBytes = (picture_memory::Bytes(width, std::size_t{channels} * depth) + 7) / 8 + 1;
    // For 1000 such rows, 31000 bytes, 30 bytes after the header are enough (30 * 1032 + 64 =
    // 31024) and 29 are not.
    return picture_memory::Bytes(rowBytes, height) <= picture_memory::Bytes(size - kHeaderBytes, 1032) + 64;
}

// The stream with only the chunks that make its pixels: every critical chunk (an unknown one
// still fails as it should) and the transparency and gamma ones. Text, profiles and the rest
// are never handed to the library, which would inflate compressed ones while reading the header.
std::string PixelChunks(const unsigned char* data, std::size_t size, WorkMeter& meter) {
    std::string kept(reinterpret_cast<const char*>(data), kSignatureBytes);
    std::size_t at = kSignatureBytes;
    while (size - at >= 12) {
        meter.Charge(work_cost::kRecord);
        const std::size_t length = BigEndian32(data + at);
        const unsigned char* type = data + at + 4;
        const bool whole = length <= size - at - 12;
        const std::size_t chunk = whole ? length + 12 : size - at;
        const bool critical = (type[0] & 0x20) == 0;
        if (critical || std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "gAMA", 4) == 0 || std::memcmp(type, "sRGB", 4) == 0)
            kept.append(reinterpret_cast<const char*>(data + at), chunk);
        if (!whole || std::memcmp(type, "IEND", 4) == 0) return kept;
        at += chunk;
    }
    kept.append(reinterpret_cast<const char*>(data + at), size - at);
    return kept;
}

struct Source {
    const unsigned char* data;
    std::size_t size, at;
};

void ReadFromSource(png_structp png, png_bytep out, png_size_t n) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (n > source->size - source->at) png_error(png, "read past the end");
    std::memcpy(out, source->data + source->at, n);
    source->at += n;
}

void Quiet(png_structp, png_const_charp) {}
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct Header {
    png_uint_32 width = 0, height = 0;
    std::size_t inflatedRowBytes = 0;  // a row as the stream holds it, filter byte included
    int passes = 1;
};

// libpng reports its errors by jumping back to where it was called from: the two steps below
// hold no object that must be destroyed, so the jump skips nothing.

// Reads the header and sets the transformations to RGBA of eight bits, straight alpha, in the
// sRGB encoding (a 16-bit stream without gamma taken as linear), as the library's own simple
// reader makes them. False when the library raised an error.
bool ReadHeader(png_structp png, png_infop info, Header* header) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_info(png, info);
    const int depth = png_get_bit_depth(png, info), colour = png_get_color_type(png, info);
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->inflatedRowBytes = png_get_rowbytes(png, info) + 1;
    png_set_expand(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, depth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    if (depth == 16) png_set_scale_16(png);
    if (!alpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    header->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == std::size_t{header->width} * 4;
}

// Decodes the rows, every pass of them, each paid for before it is inflated; stops where the
// meter is spent. False when the library raised an error.
bool ReadRows(png_structp png, const Header* header, unsigned char* pixels, std::size_t stride, WorkMeter* meter) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    // Seven passes of an interlaced stream together inflate what one would.
    const double row = (static_cast<double>(header->inflatedRowBytes) * work_cost::kInflatedByte +
                        static_cast<double>(header->width) * work_cost::kCopiedPixel) / header->passes;
    for (int pass = 0; pass < header->passes; ++pass) {
        for (png_uint_32 y = 0; y < header->height; ++y) {
            if (!meter->TryCharge(row)) return true;
            png_read_row(png, pixels + y * stride, nullptr);
        }
    }
    return true;
}

}  // namespace

bool PngSize(const unsigned char* data, std::size_t size, int& width, int& height) {
    if (size < 33 || std::memcmp(data, "\x89PNG\r\n\x1A\n", 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t w = BigEndian32(data + 16), h = BigEndian32(data + 20);
    if (w > INT_MAX || h > INT_MAX) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

LeasedImage DecodePng(const unsigned char* data, std::size_t size, WorkMeter& meter) {
    if (size < kSignatureBytes || std::memcmp(data, "\x89PNG\r\n\x1A\n", kSignatureBytes) != 0 || !PngDataCanExist(data, size)) Invalid();
    const MemoryLease copy(size);
    const std::string stream = PixelChunks(data, size, meter);
    Source source{reinterpret_cast<const unsigned char*>(stream.data()), stream.size(), kSignatureBytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (png == nullptr) throw EOutOfMemory(SOutOfMemory);
    png_infop info = png_create_info_struct(png);
    struct Freer {
        png_structp png;
        png_infop info;
        ~Freer() { png_destroy_read_struct(&png, &info, nullptr); }
    } freer{png, info};
    if (info == nullptr) throw EOutOfMemory(SOutOfMemory);
    png_set_read_fn(png, &source, ReadFromSource);
    png_set_sig_bytes(png, static_cast<int>(kSignatureBytes));
    Header header;
    if (!ReadHeader(png, info, &header)) Invalid();
    if (header.width > INT_MAX || header.height > INT_MAX) throw EOutOfMemory(SOutOfMemory);
    // A picture larger than the memory budget is refused as such; making and clearing one that
    // fits walks all of it, and past the meter nothing is decoded.
    const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
    if (!picture_memory::Fits(LeasedImage::BytesFor(width, height, QImage::Format_RGBA8888))) throw EOutOfMemory(SOutOfMemory);
    if (!meter.TryCharge(static_cast<double>(header.width) * header.height * work_cost::kCopiedPixel)) return {};
    LeasedImage pixels(width, height, QImage::Format_RGBA8888);
    // Rows the stream does not reach stay transparent.
    pixels.Pixels().fill(Qt::transparent);
    if (!ReadRows(png, &header, pixels.Pixels().bits(), static_cast<std::size_t>(pixels.Image().bytesPerLine()), &meter)) Invalid();
    return pixels;
}

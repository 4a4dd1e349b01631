// SPDX-License-Identifier: MIT
#include "PngReader.h"

#include "PictureMemory.h"

#include <png.h>

#include <climits>
#include <cstring>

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

}  // namespace

bool PngSize(const unsigned char* data, std::size_t size, int& width, int& height) {
    if (size < 33 || std::memcmp(data, "\x89PNG\r\n\x1A\n", 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t w = BigEndian32(data + 16), h = BigEndian32(data + 20);
    if (w > INT_MAX || h > INT_MAX) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

LeasedImage DecodePng(const unsigned char* data, std::size_t size) {
    if (!PngDataCanExist(data, size)) Invalid();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0) Invalid();
    // Frees libpng's state on every way out, also when the lease below throws.
    struct Freer {
        png_image* image;
        ~Freer() { png_image_free(image); }
    } freer{&image};
    if (image.width > INT_MAX || image.height > INT_MAX) throw EOutOfMemory(SOutOfMemory);
    // Set between the two libpng calls, this has it convert any colour type and depth to the byte
    // order of Format_RGBA8888.
    image.format = PNG_FORMAT_RGBA;
    LeasedImage pixels(static_cast<int>(image.width), static_cast<int>(image.height), QImage::Format_RGBA8888);
    if (png_image_finish_read(&image, nullptr, pixels.Pixels().bits(), static_cast<png_int_32>(pixels.Image().bytesPerLine()), nullptr) == 0)
        Invalid();
    return pixels;
}

// Bitmap files: any bytes give a picture or one of the reader's exceptions; nothing is read or
// written out of bounds.
#include "BitmapReader.h"
#include "SysUtils.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Pictures the reader would rightly allocate up to a gigabyte for are loading's business,
    // not the fuzzer's: skip headers that claim more than 16 million pixels.
    if (size >= 26) {
        const auto i32 = [&](std::size_t at) {
            return static_cast<std::int32_t>(data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
                                             (static_cast<std::uint32_t>(data[at + 3]) << 24));
        };
        const long long w = std::llabs(i32(18)), h = std::llabs(i32(22));
        if (w * h > 16'000'000LL) return 0;
    }
    try {
        const QImage img = ReadBitmapFile(bytes);
        if (img.isNull()) std::abort();
    } catch (const Exception&) {
    }
    return 0;
}

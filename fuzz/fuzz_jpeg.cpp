// JPEG loading and first drawing: any bytes either load and draw, or raise one of the
// framework's exceptions; nothing crashes, leaks or reads out of bounds.
#include "Controls.h"
#include "Jpeg.h"
#include "SysUtils.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TJPEGImage picture;
    try {
        picture.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const Exception&) {
        return 0;
    }
    // Keep the decode small enough for the fuzzer's memory limit; bigger headers are loading's job.
    if (static_cast<long long>(picture.Width()) * picture.Height() > 4'000'000) return 0;
    QImage surface(64, 32, QImage::Format_RGB32);
    for (int i = 0; i < 2; ++i) {
        try {
            picture.Draw(surface, TRect{0, 0, 64, 32}, true);
        } catch (const Exception&) {
        }
    }
    return 0;
}

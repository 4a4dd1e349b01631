// Icon files: loading and the first two drawings; any bytes give a picture or an exception.
#include "Controls.h"
#include "Icons.h"
#include "SysUtils.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TIcon icon;
    try {
        icon.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const Exception&) {
        return 0;
    }
    QImage area(64, 48, QImage::Format_RGB32);
    for (bool stretch : {true, false}) {
        try {
            icon.Draw(area, TRect{0, 0, 64, 48}, stretch);
        } catch (const Exception&) {
        }
    }
    return 0;
}

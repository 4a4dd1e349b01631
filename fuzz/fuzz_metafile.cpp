// Enhanced and placeable Windows metafiles: loading and playing; any bytes give a picture or an
// exception at loading, and playing never reads outside the file.
#include "Controls.h"
#include "Metafile.h"
#include "SysUtils.h"

#include <QGuiApplication>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);  // text records need fonts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMetafile metafile;
    try {
        metafile.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const Exception&) {
        return 0;
    }
    QImage area(80, 40, QImage::Format_RGB32);
    area.fill(0);
    metafile.Draw(area, TRect{0, 0, 80, 40}, true);
    return 0;
}

// pigmento-render: reads a picture the way the program does and writes what the picture area
// shows (521 x 249), or with --full the picture at its own size, as binary PPM.
#include "Controls.h"
#include "Graphics.h"
#include "Pictures.h"

#include "codes/Exception.h"

#include <QGuiApplication>

#include <cctype>
#include <cstdio>
#include <memory>
#include <cstring>
#include <string>

namespace {

constexpr int kAreaWidth = 521;
constexpr int kAreaHeight = 249;
constexpr TColor kWindowBackground = 0x00563807;

bool WritePpm(const QImage& image, const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", image.width(), image.height());
    std::string row(static_cast<std::size_t>(image.width()) * 3, '\0');
    for (int y = 0; y < image.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            row[3 * static_cast<std::size_t>(x)] = static_cast<char>(qRed(src[x]));
            row[3 * static_cast<std::size_t>(x) + 1] = static_cast<char>(qGreen(src[x]));
            row[3 * static_cast<std::size_t>(x) + 2] = static_cast<char>(qBlue(src[x]));
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool full = argc == 4 && std::strcmp(argv[1], "--full") == 0;
    if (!(argc == 3 || full)) {
        std::fprintf(stderr, "usage: pigmento-render [--full] FILE OUT.ppm\n");
        return 2;
    }
    const char* file = argv[full ? 2 : 1];
    // Metafiles may draw text, and fonts need the application object (no window is ever shown);
    // the other kinds do without its start-up time. Standard error carries the picture's error
    // message alone: the toolkit's notes are dropped.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::unique_ptr<QGuiApplication> qt;
    AnsiString ext = PictureExtension(file);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "wmf" || ext == "emf") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qt = std::make_unique<QGuiApplication>(argc, argv);
    }
    const char* out = argv[full ? 3 : 2];
    try {
        std::unique_ptr<TGraphic> picture = ReadPictureFile(file);
        const int w = full ? std::max(picture->Width(), 1) : kAreaWidth;
        const int h = full ? std::max(picture->Height(), 1) : kAreaHeight;
        QImage surface(w, h, QImage::Format_RGB32);
        surface.fill(ToQRgb(kWindowBackground));
        picture->Draw(surface, TRect{0, 0, w, h}, !full);
        if (!WritePpm(surface, out)) {
            std::fprintf(stderr, "cannot write %s\n", out);
            return 1;
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}

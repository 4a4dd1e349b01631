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
#include <new>
#include <cstring>
#include <string>

namespace {

constexpr int kAreaWidth = 521;
constexpr int kAreaHeight = 249;
constexpr TColor kWindowBackground = 0x00563807;

// Binary PPM, written a band of rows at a time; the file is made with the first band, so a
// picture that fails to draw leaves none.
class PpmWriter {
public:
    explicit PpmWriter(const char* path) : path_(path) {}
    ~PpmWriter() {
        if (file_ != nullptr) std::fclose(file_);
    }
    void Write(const QImage& band, int top, int width, int height) {
        if (top == 0) {
            file_ = std::fopen(path_, "wb");
            ok_ = file_ != nullptr && std::fprintf(file_, "P6\n%d %d\n255\n", width, height) > 0;
        }
        std::string row(static_cast<std::size_t>(band.width()) * 3, '\0');
        for (int y = 0; y < band.height() && ok_; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            for (int x = 0; x < band.width(); ++x) {
                row[3 * static_cast<std::size_t>(x)] = static_cast<char>(qRed(src[x]));
                row[3 * static_cast<std::size_t>(x) + 1] = static_cast<char>(qGreen(src[x]));
                row[3 * static_cast<std::size_t>(x) + 2] = static_cast<char>(qBlue(src[x]));
            }
            ok_ = std::fwrite(row.data(), 1, row.size(), file_) == row.size();
        }
    }
    bool Close() {
        if (file_ == nullptr) return false;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return ok_ && closed;
    }

private:
    const char* path_;
    std::FILE* file_ = nullptr;
    bool ok_ = false;
};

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
        PpmWriter writer(out);
        if (full) {
            // A band at a time: a picture at the memory budget needs no second full-size copy here.
            const int w = std::max(picture->Width(), 1), h = std::max(picture->Height(), 1);
            DrawAtOwnSize(*picture, ToQRgb(kWindowBackground), [&](const QImage& band, int top) { writer.Write(band, top, w, h); });
        } else {
            QImage surface(kAreaWidth, kAreaHeight, QImage::Format_RGB32);
            surface.fill(ToQRgb(kWindowBackground));
            picture->Draw(surface, TRect{0, 0, kAreaWidth, kAreaHeight}, true);
            writer.Write(surface, 0, kAreaWidth, kAreaHeight);
        }
        if (!writer.Close()) {
            std::fprintf(stderr, "cannot write %s\n", out);
            return 1;
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s\n", SOutOfMemory);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

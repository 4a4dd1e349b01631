// SPDX-License-Identifier: MIT
// pigmento-render: reads a picture the way the program does and writes what the picture area
// shows (521 x 249), or with --full the picture at its own size, as binary PPM (or PNG when the
// output's name ends in .png; - is standard output).
#include "Rect.h"
#include "BitmapGraphic.h"
#include "ReaderTable.h"
#include "NativeFileNames.h"
#include "QtText.h"

#include "codes/Exception.h"

#include <QFile>
#include <QGuiApplication>

#include <png.h>

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr int kAreaWidth = 521;
constexpr int kAreaHeight = 249;
// The main window's background colour (0x00563807 as a colour value), what the area shows around an icon.
constexpr QRgb kWindowBackground = qRgb(0x07, 0x38, 0x56);

constexpr const char* kUsage =
    "Usage: pigmento-render [--full] FILE OUT\n"
    "Reads a JPEG, bitmap, icon or metafile FILE as Pigmento does and writes what its picture\n"
    "area shows (521 x 249 pixels), or with --full the picture at its own size. OUT is written\n"
    "as PNG when it ends in .png, else as binary PPM; - writes PPM to standard output.\n"
    "Exit status: 0 written, 1 the picture or the output failed (message on standard error),\n"
    "2 usage error.\n";

// Writes 24-bit rows as they come, a band at a time; the file is made with the first band, so a
// picture that fails to draw leaves none.
class Output {
public:
    explicit Output(const char* path) : path_(path) {}
    ~Output() { Close(); }
    void Band(const QImage& band, int top, int width, int height) {
        if (top == 0) Open(width, height);
        const int w = band.width();
        row_.resize(static_cast<std::size_t>(w) * 3);
        for (int y = 0; y < band.height() && ok_; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                row_[3 * static_cast<std::size_t>(x)] = static_cast<unsigned char>(qRed(src[x]));
                row_[3 * static_cast<std::size_t>(x) + 1] = static_cast<unsigned char>(qGreen(src[x]));
                row_[3 * static_cast<std::size_t>(x) + 2] = static_cast<unsigned char>(qBlue(src[x]));
            }
            ok_ = png_ != nullptr ? PngRow(row_.data()) : std::fwrite(row_.data(), 1, row_.size(), file_) == row_.size();
        }
    }
    // True when every byte reached the output.
    bool Close() {
        if (file_ == nullptr) return false;
        if (png_ != nullptr) {
            ok_ = ok_ && PngEnd();
            png_destroy_write_struct(&png_, &info_);
        }
        const bool closed = file_ == stdout ? std::fflush(stdout) == 0 : std::fclose(file_) == 0;
        file_ = nullptr;
        return ok_ && closed;
    }

private:
    static bool EndsWith(const char* s, const char* tail) {
        const std::size_t n = std::strlen(s), t = std::strlen(tail);
        if (n < t) return false;
        for (std::size_t i = 0; i < t; ++i)
            if (std::tolower(static_cast<unsigned char>(s[n - t + i])) != tail[i]) return false;
        return true;
    }
    void Open(int width, int height) {
        file_ = std::strcmp(path_, "-") == 0 ? stdout : std::fopen(path_, "wb");
        if (file_ == nullptr) return;
        if (!pngWanted()) {
            ok_ = std::fprintf(file_, "P6\n%d %d\n255\n", width, height) > 0;
            return;
        }
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        info_ = png_ != nullptr ? png_create_info_struct(png_) : nullptr;
        ok_ = info_ != nullptr && PngBegin(width, height);
    }
    bool pngWanted() const { return std::strcmp(path_, "-") != 0 && EndsWith(path_, ".png"); }
    // libpng reports errors by a long jump: each call sits in a frame of its own that holds
    // nothing to destroy.
    bool PngBegin(int width, int height) {
        if (setjmp(png_jmpbuf(png_)) != 0) return false;
        png_init_io(png_, file_);
        png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png_, info_);
        return true;
    }
    bool PngRow(unsigned char* row) {
        if (setjmp(png_jmpbuf(png_)) != 0) return false;
        png_write_row(png_, row);
        return true;
    }
    bool PngEnd() {
        if (setjmp(png_jmpbuf(png_)) != 0) return false;
        png_write_end(png_, nullptr);
        return true;
    }

    const char* path_;
    std::FILE* file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::basic_string<unsigned char> row_;
    bool ok_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const bool full = argc == 4 && std::strcmp(argv[1], "--full") == 0;
    if (!(argc == 3 || full)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Names arrive as the file system's bytes; the readers take the program's Windows-1252 text.
    const AnsiString file = FileNameFromNativeBytes(QByteArray(argv[full ? 2 : 1]));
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
        Output writer(out);
        if (full) {
            // A band at a time: a picture at the memory budget needs no second full-size copy here.
            const int w = std::max(picture->Width(), 1), h = std::max(picture->Height(), 1);
            DrawAtOwnSize(*picture, kWindowBackground, [&](const QImage& band, int top) { writer.Band(band, top, w, h); });
        } else {
            QImage surface(kAreaWidth, kAreaHeight, QImage::Format_RGB32);
            surface.fill(kWindowBackground);
            picture->Draw(surface, TRect{0, 0, kAreaWidth, kAreaHeight}, true);
            writer.Band(surface, 0, kAreaWidth, kAreaHeight);
        }
        if (!writer.Close()) {
            std::fprintf(stderr, "cannot write %s\n", out);
            return 1;
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", ToQString(e.Message()).toLocal8Bit().constData());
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

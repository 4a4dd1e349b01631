/*
 * Creates graphics in two ways: by calling a factory registered under a resource name, or by
 * choosing a reader from a file's extension and handing it the file's bytes. Each way has its own
 * process-wide table, built on first use, so registrations made during static initialisation work
 * in whatever order source files are initialised. Nothing here locks the tables. Failures are
 * thrown as exceptions, and the caller owns the returned graphic.
 */
#include "Pictures.h"

#include "Icons.h"
#include "Jpeg.h"
#include "Metafile.h"
#include "SysUtils.h"

#include "codes/Format.h"

#include <fstream>
#include <iterator>
#include <map>

namespace {
std::map<std::string, PictureFactory>& Registry() {
    static std::map<std::string, PictureFactory> pictures;
    return pictures;
}
}  // namespace

// Registering a name again replaces its earlier factory.
void RegisterPictureResource(const std::string& name, PictureFactory factory) { Registry()[name] = factory; }

std::unique_ptr<TGraphic> LoadPictureResource(const std::string& name) {
    const auto it = Registry().find(name);
    if (it == Registry().end()) throw EInvalidGraphic("Picture resource " + name + " not found");
    return it->second();
}

namespace {
std::unique_ptr<TGraphic> CreateJpeg() { return std::make_unique<TJPEGImage>(); }
std::unique_ptr<TGraphic> CreateBitmap() { return std::make_unique<TBitmap>(); }
std::unique_ptr<TGraphic> CreateIcon() { return std::make_unique<TIcon>(); }
std::unique_ptr<TGraphic> CreateMetafile() { return std::make_unique<TMetafile>(); }

// The readers built in, in the order they are registered at start-up: the JPEG reader adds
// jpeg before jpg.
std::vector<TFileFormat>& Formats() {
    static std::vector<TFileFormat> formats = {
        {"wmf", "Metafiles", &CreateMetafile},
        {"emf", "Enhanced Metafiles", &CreateMetafile},
        {"ico", "Icons", &CreateIcon},
        {"bmp", "Bitmaps", &CreateBitmap},
        {"jpeg", "JPEG Image File", &CreateJpeg},
        {"jpg", "JPEG Image File", &CreateJpeg},
    };
    return formats;
}
}  // namespace

// Extensions must be given in lower case without the dot, or the lookup never matches them. Adding
// an entry may move the others, so pointers into the list do not outlast it.
void RegisterFileFormat(const TFileFormat& format) { Formats().push_back(format); }
const std::vector<TFileFormat>& FileFormats() { return Formats(); }

AnsiString PictureExtension(const AnsiString& fileName) {
    const std::size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a directory: "a.b/pic" has no extension, while
    // "a.b/pic.BMP" gives "BMP", case kept.
    if (dot == AnsiString::npos || fileName.find('/', dot) != AnsiString::npos) return {};
    return fileName.substr(dot + 1);
}

std::unique_ptr<TGraphic> ReadPictureFile(const AnsiString& fileName) {
    const AnsiString ext = PictureExtension(fileName);
    AnsiString lower = ext;
    for (char& c : lower) c = AnsiLowerChar(c);
    const auto& formats = Formats();
    const TFileFormat* format = nullptr;
    // Searched from the end, so a later registration overrides a built-in reader of the same
    // extension.
    for (auto it = formats.rbegin(); it != formats.rend() && format == nullptr; ++it)
        if (it->Extension == lower) format = &*it;
    if (format == nullptr) throw EInvalidGraphic(Format(SUnknownExtension, {ext}));

    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in) throw EFOpenError(Format(SFOpenError, {fileName}));
    const std::streamoff size = in.tellg();
    std::string bytes;
    // An empty file, or a failed tellg (-1), skips the read and passes empty bytes to the reader.
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(bytes.data(), size);
        // Drops the zero-filled tail if fewer bytes arrived than the size promised.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw EFOpenError(Format(SFOpenError, {fileName}));
    auto graphic = format->Create();
    graphic->LoadFromBytes(std::move(bytes));
    return graphic;
}

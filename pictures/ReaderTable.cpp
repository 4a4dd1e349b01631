// SPDX-License-Identifier: MIT
#include "ReaderTable.h"

#include "BitmapGraphic.h"
#include "IconGraphic.h"
#include "JpegGraphic.h"
#include "MetafileGraphic.h"
#include "codes/Exception.h"
#include "codes/TextCase.h"

#include "codes/Format.h"

#include "NativeFileNames.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
// Finds the reader for a picture file by its extension and loads the file through it.
// ReadPictureFile settles the format before the file is opened, then passes the bytes to the new
// graphic and, after them, the memory lease that covers them.
std::unique_ptr<TGraphic> CreateJpeg() { return std::make_unique<TJPEGImage>(); }
std::unique_ptr<TGraphic> CreateBitmap() { return std::make_unique<TBitmap>(); }
std::unique_ptr<TGraphic> CreateIcon() { return std::make_unique<TIcon>(); }
std::unique_ptr<TGraphic> CreateMetafile() { return std::make_unique<TMetafile>(); }

// The readers built in, in the order they are registered at start-up: the JPEG reader adds
// jpeg before jpg.
std::vector<TFileFormat>& Formats() {
    // Built on the first call, so code that runs during static initialisation can use the table
    // too.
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

const std::vector<TFileFormat>& FileFormats() { return Formats(); }

AnsiString PictureExtension(const AnsiString& fileName) {
    const std::size_t dot = fileName.find_last_of('.');
    // A slash after the last dot means the dot belongs to a folder: "a.b/c" gives nothing,
    // "a/b.JPG" gives "JPG".
    if (dot == AnsiString::npos || fileName.find('/', dot) != AnsiString::npos) return {};
    return fileName.substr(dot + 1);
}

PictureFileBytes ReadPictureBytes(const AnsiString& fileName) {
    // Only a regular file is a picture file: a folder or a device is one that cannot be opened,
    // and a FIFO is refused without waiting for a writer.
    const QByteArray native = NativeFileBytes(fileName);
    const int fd = open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw EFOpenError(Format(SFOpenError, {fileName}));
    // Closes the descriptor on every way out, the throws below included.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks the open descriptor, not the name, so the file checked is the file read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw EFOpenError(Format(SFOpenError, {fileName}));
    PictureFileBytes file;
    const auto size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    // The lease is taken before the buffer is allocated.
    file.lease = MemoryLease(size);
    file.bytes.resize(size);
    std::size_t done = 0;
    // One read may return fewer bytes than asked for, so it goes on from `done`. Bytes appended
    // after the fstat are not read.
    while (done < size) {
        const ssize_t n = read(fd, file.bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EFOpenError(Format(SFOpenError, {fileName}));
        if (n == 0) break;  // the file shrank while we read it
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the zero-filled tail when the file turned out shorter; the lease keeps the size
    // first measured.
    file.bytes.resize(done);
    return file;
}

std::unique_ptr<TGraphic> ReadPictureFile(const AnsiString& fileName) {
    const AnsiString ext = PictureExtension(fileName);
    AnsiString lower = ext;
    for (char& c : lower) c = AnsiLowerChar(c);
    const auto& formats = Formats();
    const TFileFormat* format = nullptr;
    // Backwards, so a later entry wins over an earlier one with the same extension.
    for (auto it = formats.rbegin(); it != formats.rend() && format == nullptr; ++it)
        if (it->Extension == lower) format = &*it;
    // The message quotes the extension as typed, not in lower case.
    if (format == nullptr) throw EInvalidGraphic(Format(SUnknownExtension, {ext}));

    PictureFileBytes file = ReadPictureBytes(fileName);
    auto graphic = format->Create();
    graphic->LoadFromBytes(std::move(file.bytes));
    graphic->HoldFileBytes(std::move(file.lease));
    return graphic;
}

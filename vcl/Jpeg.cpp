#include "Jpeg.h"

#include "Controls.h"
#include "Pictures.h"
#include "SysUtils.h"

#include "codes/Format.h"
#include "codes/IntegerText.h"

#include <sys/mman.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// A picture larger than this many 24-bit pixels is refused at loading rather than decoded.
constexpr unsigned long long kMaxPixelBytes = 1ull << 30;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf escape;
};

void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->escape, 1);
}
void SilentMessage(j_common_ptr, int) {}
void NoOutput(j_common_ptr) {}

struct Outcome {
    int code = 0;  // the library's message code, 0 when all went well
    int width = 0;
    int height = 0;
    bool tooLarge = false;
};

// The only place that calls libjpeg. Its error exit jumps back here; no C++ object with a
// destructor lives in this frame, so the jump skips nothing. `target` null: header only.
Outcome RunDecoder(const unsigned char* data, unsigned long size, QImage* target) {
    Outcome outcome;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = SilentMessage;
    err.pub.output_message = NoOutput;
    if (setjmp(err.escape) != 0) {
        outcome.code = err.pub.msg_code;
        jpeg_destroy_decompress(&cinfo);
        return outcome;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    outcome.width = static_cast<int>(cinfo.image_width);
    outcome.height = static_cast<int>(cinfo.image_height);
    if (3ull * cinfo.image_width * cinfo.image_height > kMaxPixelBytes) {
        outcome.tooLarge = true;
        jpeg_destroy_decompress(&cinfo);
        return outcome;
    }
    if (target != nullptr) {
        cinfo.out_color_space = JCS_RGB;
        cinfo.dct_method = JDCT_FLOAT;
        jpeg_start_decompress(&cinfo);
        if (static_cast<int>(cinfo.output_width) == target->width() &&
            static_cast<int>(cinfo.output_height) == target->height() && cinfo.output_components == 3) {
            while (cinfo.output_scanline < cinfo.output_height) {
                JSAMPROW row = target->scanLine(static_cast<int>(cinfo.output_scanline));
                jpeg_read_scanlines(&cinfo, &row, 1);
            }
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return outcome;
}

// Pixel memory for a large decode, asked for in huge pages where the system offers them: a
// picture of tens of megabytes otherwise costs more in page faults than in decoding.
struct Mapping {
    void* memory;
    std::size_t bytes;
};

QImage PixelBuffer(int width, int height) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    if (bytes < (std::size_t{8} << 20)) return QImage(width, height, QImage::Format_RGB888);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return QImage();
    madvise(memory, bytes, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(stride), QImage::Format_RGB888,
                  [](void* info) {
                      auto* m = static_cast<Mapping*>(info);
                      munmap(m->memory, m->bytes);
                      delete m;
                  },
                  new Mapping{memory, bytes});
}

[[noreturn]] void RaiseJpegError(int code) { throw EJPEG(Format(SJPEGError, {IntToStr(code)})); }

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

void TJPEGImage::LoadFromBytes(std::string bytes) {
    data_ = std::move(bytes);
    width_ = height_ = 0;
    decodeTried_ = false;
    bitmap_ = QImage();
    if (data_.empty()) return;  // no header to read; the first drawing reports it
    const Outcome o = RunDecoder(Bytes(data_), data_.size(), nullptr);
    if (o.code != 0) RaiseJpegError(o.code);
    if (o.tooLarge) throw EOutOfMemory(SOutOfMemory);
    width_ = o.width;
    height_ = o.height;
}

const QImage& TJPEGImage::Bitmap() {
    if (decodeTried_) return bitmap_;
    decodeTried_ = true;
    QImage pixels;
    if (width_ > 0 && height_ > 0) {
        pixels = PixelBuffer(width_, height_);
        if (pixels.isNull()) throw EOutOfMemory(SOutOfMemory);
    }
    const Outcome o = RunDecoder(Bytes(data_), data_.size(), pixels.isNull() ? nullptr : &pixels);
    if (o.code != 0) RaiseJpegError(o.code);
    if (pixels.isNull()) RaiseJpegError(0);
    bitmap_ = std::move(pixels);
    std::string().swap(data_);  // the pixels serve every later drawing; the file's bytes are done with
    return bitmap_;
}

void TJPEGImage::Draw(QImage& surface, const TRect& dest, bool stretch) { DrawPixels(Bitmap(), surface, dest, stretch); }


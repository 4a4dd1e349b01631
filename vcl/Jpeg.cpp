#include "Jpeg.h"

#include "Controls.h"
#include "Pictures.h"
#include "SysUtils.h"

#include "codes/Format.h"
#include "codes/IntegerText.h"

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

[[noreturn]] void RaiseJpegError(int code) { throw EJPEG(Format(SJPEGError, {IntToStr(code)})); }

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

void TJPEGImage::LoadFromBytes(const std::string& bytes) {
    data_ = bytes;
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
        pixels = QImage(width_, height_, QImage::Format_RGB888);
        if (pixels.isNull()) throw EOutOfMemory(SOutOfMemory);
    }
    const Outcome o = RunDecoder(Bytes(data_), data_.size(), pixels.isNull() ? nullptr : &pixels);
    if (o.code != 0) RaiseJpegError(o.code);
    if (pixels.isNull()) RaiseJpegError(0);
    bitmap_ = std::move(pixels);
    return bitmap_;
}

void TJPEGImage::Draw(QImage& surface, const TRect& dest, bool stretch) { DrawPixels(Bitmap(), surface, dest, stretch); }


// SPDX-License-Identifier: MIT
#include "JpegReader.h"

#include "codes/Format.h"
#include "codes/IntegerText.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf escape;
};

void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->escape, 1);
}
void SilentMessage(j_common_ptr, int) {}
void NoOutput(j_common_ptr) {}

// The decoder's progress hook with the meter it pays: the library calls it before each pass of
// a scan over one row of blocks (while a picture of several scans is read in) and before each
// row it puts out.
struct Progress {
    jpeg_progress_mgr pub;
    WorkMeter* meter;
    bool output = false;  // the rows are being put out
    bool spent = false;   // the meter refused, and so the decoding ended
};

void PayAsItGoes(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* p = reinterpret_cast<Progress*>(d->progress);
    if (d->input_scan_number > kMaxJpegScans) ERREXIT4(cinfo, JERR_BAD_PROGRESSION, 0, 0, 0, 0);
    if (p->meter == nullptr) return;
    double units;
    if (p->output) {
        units = static_cast<double>(d->image_width) * work_cost::kJpegPixel;
    } else {
        // One row of blocks of the scan's components: a block row of the picture's height.
        const double rows = static_cast<double>(d->max_v_samp_factor) * DCTSIZE;
        const double share = static_cast<double>(std::max(d->comps_in_scan, 1)) / std::max(d->num_components, 1);
        units = std::max(1.0, static_cast<double>(d->image_width) * rows * share) * work_cost::kJpegScanPixel;
    }
    if (!p->meter->TryCharge(units)) {
        p->spent = true;
        ERREXIT4(cinfo, JERR_BAD_PROGRESSION, 0, 0, 0, 0);
    }
}

// Where decoded rows go, in order: `rowFor` gives the buffer a scan line is decoded into,
// `take` (when set) is called with it afterwards. Neither throws.
struct RowSink {
    JSAMPLE* (*rowFor)(void* context, int line);
    void (*take)(void* context, int line, const JSAMPLE* rgb);
    void* context;
};

struct Outcome {
    int code = 0;  // the library's message code, 0 when all went well
    int width = 0;
    int height = 0;
    std::size_t workingBytes = 0;  // what the decoder itself needs beyond a few rows
    bool outOfMemory = false;      // the working memory did not fit the budget
    bool meterSpent = false;       // the work meter ended the decoding
};

// The decoder's whole-picture buffers: a picture that comes in several scans keeps every
// coefficient (a 128-byte block for each 8 x 8 pixels of each component) until its last scan.
std::size_t WorkingBytes(j_decompress_ptr cinfo) {
    std::size_t bytes = picture_memory::Bytes(cinfo->image_width, static_cast<std::size_t>(cinfo->num_components) * 64);
    if (!jpeg_has_multiple_scans(cinfo)) return bytes;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        const std::size_t w = (comp.width_in_blocks + comp.h_samp_factor - 1) / comp.h_samp_factor * comp.h_samp_factor;
        const std::size_t h = (comp.height_in_blocks + comp.v_samp_factor - 1) / comp.v_samp_factor * comp.v_samp_factor;
        bytes += picture_memory::Bytes(w, h, sizeof(JBLOCK));
    }
    return bytes;
}

// The only place that calls libjpeg. Its error exit jumps back here; no C++ object with a
// destructor lives in this frame, so the jump skips nothing. `sink` null: header only.
// `lease` takes the decoder's working memory from the budget before it is allocated; `meter`
// (may be null for the header alone) is paid as the decoder works.
Outcome RunDecoder(const unsigned char* data, unsigned long size, const RowSink* sink, MemoryLease* lease, WorkMeter* meter) {
    Outcome outcome;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Progress progress;
    progress.meter = meter;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = SilentMessage;
    err.pub.output_message = NoOutput;
    if (setjmp(err.escape) != 0) {
        outcome.code = err.pub.msg_code;
        outcome.meterSpent = progress.spent;
        jpeg_destroy_decompress(&cinfo);
        return outcome;
    }
    jpeg_create_decompress(&cinfo);
    progress.pub.progress_monitor = PayAsItGoes;
    cinfo.progress = &progress.pub;
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    outcome.width = static_cast<int>(cinfo.image_width);
    outcome.height = static_cast<int>(cinfo.image_height);
    outcome.workingBytes = WorkingBytes(&cinfo);
    if (sink != nullptr) {
        if (!picture_memory::Fits(outcome.workingBytes)) {
            outcome.outOfMemory = true;
            jpeg_destroy_decompress(&cinfo);
            return outcome;
        }
        *lease = MemoryLease(outcome.workingBytes);
        // The library's own ceiling, with room for its small allocations beside the estimate.
        cinfo.mem->max_memory_to_use = static_cast<long>(std::min<std::size_t>(outcome.workingBytes * 2 + (16 << 20), LONG_MAX));
        cinfo.out_color_space = JCS_RGB;
        cinfo.dct_method = JDCT_FLOAT;
        jpeg_start_decompress(&cinfo);
        progress.output = true;
        if (cinfo.output_components == 3) {
            while (cinfo.output_scanline < cinfo.output_height) {
                const int line = static_cast<int>(cinfo.output_scanline);
                JSAMPLE* row = sink->rowFor(sink->context, line);
                jpeg_read_scanlines(&cinfo, &row, 1);
                if (sink->take != nullptr) sink->take(sink->context, line, row);
            }
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return outcome;
}

// Full rows, decoded straight into a picture of the decoder's size.
JSAMPLE* FullRow(void* context, int line) { return static_cast<QImage*>(context)->scanLine(line); }

// The rows and columns that a nearest-neighbour stretch to the target's size shows.
struct Sampler {
    QImage* target;
    int sourceWidth, sourceHeight;
    std::vector<int> columns;
    std::vector<JSAMPLE> row;
    int nextRow = 0;
};

JSAMPLE* ScratchRow(void* context, int) { return static_cast<Sampler*>(context)->row.data(); }

void TakeSampledRow(void* context, int line, const JSAMPLE* rgb) {
    auto* s = static_cast<Sampler*>(context);
    const int rows = s->target->height();
    while (s->nextRow < rows &&
           static_cast<long long>(s->nextRow) * s->sourceHeight / rows == line) {
        uchar* out = s->target->scanLine(s->nextRow++);
        for (std::size_t x = 0; x < s->columns.size(); ++x) {
            const JSAMPLE* p = rgb + 3 * static_cast<std::size_t>(s->columns[x]);
            out[3 * x] = p[0];
            out[3 * x + 1] = p[1];
            out[3 * x + 2] = p[2];
        }
    }
}

}  // namespace

void RaiseJpegError(int code) { throw EJPEG(Format(SJPEGError, {IntToStr(code)})); }
void RaiseJpegTooMuchWork() { RaiseJpegError(JERR_BAD_PROGRESSION); }

JpegHeader ReadJpegHeader(const unsigned char* data, std::size_t size) {
    const Outcome o = RunDecoder(data, size, nullptr, nullptr, nullptr);
    if (o.code != 0) RaiseJpegError(o.code);
    // Refused here rather than at the decoding when the decode could never fit.
    if (picture_memory::Bytes(static_cast<std::size_t>(o.width), static_cast<std::size_t>(o.height), 3) > picture_memory::Limit() ||
        o.workingBytes > picture_memory::Limit())
        throw EOutOfMemory(SOutOfMemory);
    return {o.width, o.height};
}

LeasedImage DecodeJpeg(const unsigned char* data, std::size_t bytes, const JpegHeader& header, const QSize& sampledTo, WorkMeter& meter) {
    const int width = header.width, height = header.height;
    if (width <= 0 || height <= 0) {
        const Outcome o = RunDecoder(data, bytes, nullptr, nullptr, nullptr);
        RaiseJpegError(o.code);
    }
    const QSize size = sampledTo.isValid() ? sampledTo : QSize(width, height);
    LeasedImage pixels(size.width(), size.height(), QImage::Format_RGB888);
    QImage& image = pixels.Pixels();
    Sampler sampler{&image, width, height, {}, {}, 0};
    RowSink sink{&FullRow, nullptr, &image};
    if (sampledTo.isValid()) {
        sampler.columns.resize(static_cast<std::size_t>(size.width()));
        for (int x = 0; x < size.width(); ++x)
            sampler.columns[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * width / size.width());
        sampler.row.resize(static_cast<std::size_t>(width) * 3);
        sink = RowSink{&ScratchRow, &TakeSampledRow, &sampler};
    }
    MemoryLease working;
    const Outcome o = RunDecoder(data, bytes, &sink, &working, &meter);
    if (o.meterSpent) throw WorkSpent{};
    if (o.outOfMemory) throw EOutOfMemory(SOutOfMemory);
    if (o.code != 0) RaiseJpegError(o.code);
    return pixels;
}

LeasedImage DecodeJpeg(const unsigned char* data, std::size_t size, WorkMeter& meter) {
    const JpegHeader header = size == 0 ? JpegHeader{} : ReadJpegHeader(data, size);
    return DecodeJpeg(data, size, header, QSize(), meter);
}

double JpegOwnWork(const JpegHeader& header) {
    return static_cast<double>(header.width) * header.height * (work_cost::kJpegPixel + work_cost::kJpegOwnScans * work_cost::kJpegScanPixel);
}

// SPDX-License-Identifier: MIT
// Redrawing the picture area from a decoded picture, small and large; and loading and first
// drawing of a large JPEG side by side with the library decoding the same file as djpeg -dct
// float does (every scan line at full size, nothing kept), both inside this one process.
// Usage: bench_pictures [--jpeg FILE] [Google Benchmark flags]
#include "Rect.h"
#include "BitmapGraphic.h"
#include "ReaderTable.h"

#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string jpegFile;

void BM_RedrawArea(benchmark::State& state) {
    QImage picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    QImage surface(540, 386, QImage::Format_RGB32);
    for (auto _ : state) {
        DrawPixels(picture, surface, TRect{8, 8, 529, 257}, true);
        benchmark::DoNotOptimize(surface.constBits());
    }
}
BENCHMARK(BM_RedrawArea)->Args({600, 400})->Args({6000, 4000})->Args({32, 32})->Unit(benchmark::kMicrosecond);

void BM_LibraryDecodeLikeDjpeg(benchmark::State& state) {
    std::ifstream in(jpegFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        cinfo.dct_method = JDCT_FLOAT;
        jpeg_start_decompress(&cinfo);
        std::vector<JSAMPLE> row(static_cast<std::size_t>(cinfo.output_width) * 3);
        JSAMPROW p = row.data();
        while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, &p, 1);
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(row.data());
    }
}

void BM_LoadAndFirstDrawing(benchmark::State& state) {
    QImage surface(521, 249, QImage::Format_RGB32);
    for (auto _ : state) {
        auto picture = ReadPictureFile(jpegFile);
        picture->Draw(surface, TRect{0, 0, 521, 249}, true);
        benchmark::DoNotOptimize(surface.constBits());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--jpeg") == 0 && i + 1 < argc) jpegFile = argv[++i];
        else args.push_back(argv[i]);
    }
    if (!jpegFile.empty()) {
        benchmark::RegisterBenchmark("BM_LibraryDecodeLikeDjpeg", BM_LibraryDecodeLikeDjpeg)->Unit(benchmark::kMillisecond)->MinTime(2);
        benchmark::RegisterBenchmark("BM_LoadAndFirstDrawing", BM_LoadAndFirstDrawing)->Unit(benchmark::kMillisecond)->MinTime(2);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

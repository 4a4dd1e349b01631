// SPDX-License-Identifier: MIT
// Redrawing the picture area from a decoded picture, small and large.
#include "Controls.h"
#include "Graphics.h"

#include <benchmark/benchmark.h>

namespace {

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

}  // namespace

BENCHMARK_MAIN();

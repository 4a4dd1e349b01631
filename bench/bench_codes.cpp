// SPDX-License-Identifier: MIT
// Each writer and reader of the colour codes, with heap allocations counted per call.
#include "codes/ColorCodes.h"
#include "codes/ColorText.h"
#include "codes/IntegerText.h"
#include "codes/Notation.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Global operator new is replaced here so that a shared counter rises with each call, and Run
// reads it before and after the timing loop to report the difference per iteration. Every BM_
// function hands Run a lambda around one conversion: the writers step through colours, the readers
// parse one fixed text.
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    ++allocations;
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// Blocks come from malloc above, so both forms of delete must hand them to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

template <class F>
void Run(benchmark::State& state, F&& f) {
    const long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(f());
    // kAvgIterations divides the total by the iteration count.
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

// The mask keeps the colour within 0 to 0xFFFFFF however far c counts, so it never turns negative,
// which would mean a system colour.
void BM_ColorToHTML(benchmark::State& s) { TColor c = 0x00FF8040; Run(s, [&] { return ColorToHTML(c++ & 0xFFFFFF); }); }
void BM_ColorToDecimal(benchmark::State& s) { TColor c = 0x00FF8040; Run(s, [&] { return Notations[nRGB].Write(c++ & 0xFFFFFF); }); }
void BM_ColorToString(benchmark::State& s) { TColor c = 0x00FF8040; Run(s, [&] { return ColorToString(c++ & 0xFFFFFF); }); }
void BM_ColorToVSHex(benchmark::State& s) { TColor c = 0x00FF8040; Run(s, [&] { return ColorToVSHex(c++ & 0xFFFFFF); }); }
void BM_ReadHTML(benchmark::State& s) { const AnsiString t = "#4080FF"; Run(s, [&] { return Notations[nHTML].Read(t); }); }
// 16744512 is 0xFF8040, the writers' starting colour; StringToColor tries names of eight
// characters before it parses the number.
void BM_ReadDecimal(benchmark::State& s) { const AnsiString t = "16744512"; Run(s, [&] { return StringToColor(t); }); }
void BM_ReadIdentifier(benchmark::State& s) { const AnsiString t = "clWindowText"; Run(s, [&] { return StringToColor(t); }); }
void BM_ReadHexIdent(benchmark::State& s) { const AnsiString t = "0x00FF8040"; Run(s, [&] { return StringToColor(t); }); }
void BM_ReadVSHex(benchmark::State& s) { const AnsiString t = "&H00FF8040&"; Run(s, [&] { return Notations[nVS].Read(t); }); }
// The lowest 32-bit value, whose magnitude alone does not fit in a signed 32-bit integer.
void BM_StrToInt(benchmark::State& s) { const AnsiString t = "-2147483648"; Run(s, [&] { return StrToInt(t); }); }

BENCHMARK(BM_ColorToHTML);
BENCHMARK(BM_ColorToDecimal);
BENCHMARK(BM_ColorToString);
BENCHMARK(BM_ColorToVSHex);
BENCHMARK(BM_ReadHTML);
BENCHMARK(BM_ReadDecimal);
BENCHMARK(BM_ReadIdentifier);
BENCHMARK(BM_ReadHexIdent);
BENCHMARK(BM_ReadVSHex);
BENCHMARK(BM_StrToInt);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
#pragma once
// Small crafted picture files that ask a reader for far more time or memory than their size
// would suggest; each grows with `n`. Used by the regression tests, the fuzz seeds and the
// benchmark that shows time and memory growing with the file's size.
#include <cstdint>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

struct HostileFile {
    std::string name;  // with the extension that picks its reader
    std::function<std::string(std::size_t n)> make;
    std::size_t n;  // the size of the case as first reported
};
// Named in test lists by its file name and size.
inline void PrintTo(const HostileFile& f, std::ostream* os) { *os << f.name << " at " << f.n; }

// The cases, each at the size it was first seen at.
std::vector<HostileFile> HostileFiles();

// Little-endian byte writer.
struct ByteWriter {
    std::string b;
    void u8(int v) { b += static_cast<char>(v & 0xFF); }
    void u16(int v) { u8(v); u8(v >> 8); }
    void u32(std::uint32_t v) { for (int i = 0; i < 4; ++i) u8(static_cast<int>(v >> (8 * i))); }
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
};

// One record of a Windows metafile (its 16-bit words) and of an enhanced metafile (its 32-bit
// values), with the size each format puts before them.
std::string WmfRecord(int function, const std::vector<int>& words);
std::string EmfRecord(std::uint32_t type, const std::vector<std::uint32_t>& params);
// A placeable Windows metafile around `records` (frame 0..right x 0..bottom, `unitsPerInch`).
std::string PlaceableMetafile(const std::string& records, int right = 1000, int bottom = 500, int unitsPerInch = 1000);
// An enhanced metafile around `records`, with a frame of `width` x `height` pixels.
std::string EnhancedMetafile(const std::string& records, std::uint32_t recordCount, int width = 100, int height = 50);
// A baseline JPEG header that claims `width` x `height`, with no picture data after it.
std::string HeaderOnlyJpeg(int width, int height);
// A progressive JPEG of `width` x `height` (as its header claims) whose last scan repeats
// `repeats` more times; made from a 16 x 16 picture.
std::string ProgressiveJpeg(int width, int height, int repeats, bool subsampled = false);
// An honest progressive greyscale JPEG, flat grey, of `scans` scans of a few bytes each (up to 505).
std::string RefinedGreyJpeg(int width, int height, int scans);

// SPDX-License-Identifier: MIT
#pragma once
// One memory budget for pictures: everything that loading and drawing a picture hold at once
// (a file's bytes, decoded pixels, the JPEG decoder's working memory, PNG buffers, bitmaps
// inside metafiles, a canvas a metafile is played into) takes a lease on it first. A lease
// that does not fit raises EOutOfMemory before the memory is taken.
#include "codes/Exception.h"

#include <cstddef>

inline constexpr std::size_t kPictureMemoryBudget = std::size_t{1} << 30;
inline constexpr const char* SOutOfMemory = "Out of memory";

namespace picture_memory {
// The budget in force: kPictureMemoryBudget unless a test or fuzz target sets a smaller one.
std::size_t Limit();
void SetLimit(std::size_t bytes);
std::size_t InUse();
// Whether a lease of `bytes` would be granted now.
bool Fits(std::size_t bytes);
// The most held at once since the last ResetPeak().
std::size_t Peak();
void ResetPeak();
// Bytes of `count` items of `each` bytes, saturating instead of wrapping.
std::size_t Bytes(std::size_t count, std::size_t each);
std::size_t Bytes(std::size_t width, std::size_t height, std::size_t each);
}  // namespace picture_memory

// A share of the budget, returned when the lease ends.
class MemoryLease {
public:
    MemoryLease() = default;
    explicit MemoryLease(std::size_t bytes);  // EOutOfMemory when it does not fit
    MemoryLease(MemoryLease&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = 0; }
    MemoryLease& operator=(MemoryLease&& other) noexcept;
    MemoryLease(const MemoryLease&) = delete;
    MemoryLease& operator=(const MemoryLease&) = delete;
    ~MemoryLease() { Release(); }
    std::size_t Size() const { return bytes_; }
    void Release();

private:
    std::size_t bytes_ = 0;
};

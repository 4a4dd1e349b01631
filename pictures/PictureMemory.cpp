// SPDX-License-Identifier: MIT
#include "PictureMemory.h"

#include <algorithm>
#include <limits>

namespace {
// Pictures are read and drawn on the user-interface thread only.
std::size_t limit = kPictureMemoryBudget;
std::size_t inUse = 0;
std::size_t peak = 0;
constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
}  // namespace

namespace picture_memory {
std::size_t Limit() { return limit; }
void SetLimit(std::size_t bytes) { limit = bytes; }
std::size_t InUse() { return inUse; }
// Testing bytes against limit first keeps the subtraction from wrapping, where inUse + bytes could
// overflow. With limit 100 and inUse 70, 30 fits and 31 does not.
bool Fits(std::size_t bytes) { return bytes <= limit && inUse <= limit - bytes; }
std::size_t Peak() { return peak; }
void ResetPeak() { peak = inUse; }
// The division finds an overflow before the multiplication would wrap, and the zero test keeps it
// from dividing by zero.
std::size_t Bytes(std::size_t count, std::size_t each) { return each != 0 && count > kMax / each ? kMax : count * each; }
std::size_t Bytes(std::size_t width, std::size_t height, std::size_t each) { return Bytes(Bytes(width, height), each); }
}  // namespace picture_memory

MemoryLease::MemoryLease(std::size_t bytes) {
    if (!picture_memory::Fits(bytes)) throw EOutOfMemory(SOutOfMemory);
    // Counted only after the check: a refused lease changes no total, and its destructor never
    // runs.
    inUse += bytes;
    peak = std::max(peak, inUse);
    bytes_ = bytes;
}

MemoryLease& MemoryLease::operator=(MemoryLease&& other) noexcept {
    if (this != &other) {
        Release();
        bytes_ = other.bytes_;
        // Zeroed so that the bytes, now counted by this lease, are not subtracted twice.
        other.bytes_ = 0;
    }
    return *this;
}

void MemoryLease::Release() {
    inUse -= bytes_;
    bytes_ = 0;
}

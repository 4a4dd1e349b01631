// SPDX-License-Identifier: MIT
#include "PictureMemory.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace {
// Pictures are read and drawn on the user-interface thread, but one may decode ahead on a
// thread of its own (TGraphic::DecodeAhead): the counts change under one lock.
std::mutex counting;
std::size_t limit = kPictureMemoryBudget;
std::size_t inUse = 0;
std::size_t peak = 0;
constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
}  // namespace

namespace picture_memory {
std::size_t Limit() {
    const std::lock_guard hold(counting);
    return limit;
}
void SetLimit(std::size_t bytes) {
    const std::lock_guard hold(counting);
    // Leases already granted stay in force under a smaller limit; new ones fail until enough is
    // released.
    limit = bytes;
}
std::size_t InUse() {
    const std::lock_guard hold(counting);
    return inUse;
}
bool Fits(std::size_t bytes) {
    const std::lock_guard hold(counting);
    // Testing `bytes` against the limit first keeps the subtraction from wrapping: with a limit of
    // 100 and 70 in use, 30 fits and 31 does not.
    return bytes <= limit && inUse <= limit - bytes;
}
std::size_t Peak() {
    const std::lock_guard hold(counting);
    return peak;
}
void ResetPeak() {
    const std::lock_guard hold(counting);
    peak = inUse;
}
// A saturated product stays saturated through the three-argument form, unless `each` is zero.
std::size_t Bytes(std::size_t count, std::size_t each) { return each != 0 && count > kMax / each ? kMax : count * each; }
std::size_t Bytes(std::size_t width, std::size_t height, std::size_t each) { return Bytes(Bytes(width, height), each); }
}  // namespace picture_memory

MemoryLease::MemoryLease(std::size_t bytes) {
    {
        const std::lock_guard hold(counting);
        // Test and addition share one lock, so two threads cannot both take the last bytes; an
        // earlier Fits() answer may be outdated by now.
        if (bytes <= limit && inUse <= limit - bytes) {
            inUse += bytes;
            peak = std::max(peak, inUse);
            bytes_ = bytes;
            return;
        }
    }
    throw EOutOfMemory(SOutOfMemory);
}

MemoryLease& MemoryLease::operator=(MemoryLease&& other) noexcept {
    if (this != &other) {
        Release();
        bytes_ = other.bytes_;
        other.bytes_ = 0;
    }
    return *this;
}

void MemoryLease::Release() {
    if (bytes_ == 0) return;
    const std::lock_guard hold(counting);
    inUse -= bytes_;
    // Zeroing keeps a second Release(), such as the destructor's after an explicit one, from
    // giving the bytes back twice.
    bytes_ = 0;
}

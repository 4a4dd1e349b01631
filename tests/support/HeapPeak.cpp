// SPDX-License-Identifier: MIT
#include "HeapPeak.h"

#include <algorithm>
#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define PIGMENTO_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PIGMENTO_HEAP_HOOKS 1
#endif
#endif

#ifdef PIGMENTO_HEAP_HOOKS
// The sanitizer runtime's own interface (its header is not always installed).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {
// Signed because blocks allocated before the hooks went in are subtracted when freed without
// having been added, so the count can drop below zero. Only differences between readings mean
// anything.
std::atomic<long long> live{0};
std::atomic<long long> peak{0};

void OnMalloc(const volatile void*, std::size_t size) {
    const long long now = live += static_cast<long long>(size);
    long long seen = peak.load();
    // A failed exchange reloads seen, so the loop ends once this value is stored or another thread
    // has stored one at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}
void OnFree(const volatile void* p) { live -= static_cast<long long>(__sanitizer_get_allocated_size(p)); }
}  // namespace

std::optional<std::size_t> HeapPeakDuring(const std::function<void()>& work) {
    // Static, so that later calls do not install the hooks again.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    if (!installed) {
        work();
        return std::nullopt;
    }
    const long long start = live.load();
    // Starting at the live count leaves out earlier peaks: 500 bytes live and a top of 800 give
    // 300.
    peak = start;
    work();
    return static_cast<std::size_t>(std::max(0LL, peak.load() - start));
}
#else
std::optional<std::size_t> HeapPeakDuring(const std::function<void()>& work) {
    work();
    return std::nullopt;
}
#endif

// SPDX-License-Identifier: MIT
#pragma once
// The tests' check of a heap peak (HeapPeak.h), which says so where the build cannot measure it.
#include "HeapPeak.h"
#include "RequiredChecks.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

// Expects `measured` at most `limit` bytes. Where the build cannot measure it, says so, and fails
// where every check must run (PIGMENTO_REQUIRE_ALL_CHECKS, set by scripts/test.sh).
inline void ExpectHeapPeakAtMost(const std::optional<std::size_t>& measured, std::size_t limit, const std::string& what) {
    if (measured) {
        EXPECT_LE(*measured, limit) << what;
        return;
    }
    std::cout << what << ": the heap's peak is not measured: this build has no address sanitizer\n";
    if (RequireAllChecks()) ADD_FAILURE() << what << ": the heap's peak cannot be measured in this build, and every check must run";
}

// SPDX-License-Identifier: MIT
#pragma once
// Whether every check must run (PIGMENTO_REQUIRE_ALL_CHECKS, set by scripts/test.sh, whose
// installer brings what each needs): a check that cannot run then fails instead of skipping.
#include <cstdlib>
#include <string>

inline bool RequireAllChecks() {
    const char* v = std::getenv("PIGMENTO_REQUIRE_ALL_CHECKS");
    return v != nullptr && std::string(v) == "1";
}

// SPDX-License-Identifier: MIT
#pragma once
// The most heap memory held at once while a piece of code runs, where the build can tell
// (address sanitizer); elsewhere nothing is known.
#include <cstddef>
#include <functional>
#include <optional>

std::optional<std::size_t> HeapPeakDuring(const std::function<void()>& work);


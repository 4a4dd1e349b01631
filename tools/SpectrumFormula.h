// SPDX-License-Identifier: MIT
#pragma once
// The built-in spectrum by its formula: 600 x 400, a grey ramp on top, a white row, then the
// colour field, each column blending from white through its full colour to almost black.
#include <array>
#include <cmath>
#include <utility>

inline constexpr int kSpectrumWidth = 600;
inline constexpr int kSpectrumHeight = 400;

struct Rgb {
    double r, g, b;
};

// The full colours of the field, stop by stop; straight blends between neighbours.
inline constexpr std::array<std::pair<int, std::array<int, 3>>, 11> kStops = {{
    {0, {255, 0, 0}},   {163, {255, 242, 0}}, {239, {0, 255, 7}},   {305, {10, 250, 163}},
    {330, {0, 252, 225}}, {377, {0, 192, 236}}, {458, {4, 62, 246}}, {480, {5, 28, 243}},
    {506, {34, 13, 216}}, {570, {136, 16, 117}}, {599, {215, 8, 35}},
}};

inline Rgb FullColour(int x) {
    for (std::size_t i = 1; i < kStops.size(); ++i) {
        const auto& [x1, c1] = kStops[i];
        if (x > x1) continue;
        const auto& [x0, c0] = kStops[i - 1];
        const double t = static_cast<double>(x - x0) / (x1 - x0);
        return {c0[0] + (c1[0] - c0[0]) * t, c0[1] + (c1[1] - c0[1]) * t, c0[2] + (c1[2] - c0[2]) * t};
    }
    return {215, 8, 35};
}

inline Rgb AllColours(int x, int y) {
    if (y < 12) {
        const double v = std::round(255.0 * x / 599.0);
        return {v, v, v};
    }
    if (y == 12) return {255, 255, 255};
    const Rgb c = FullColour(x);
    if (y < 196) {
        const double t = (196.0 - y) / 203.0;
        return {c.r + (255 - c.r) * t, c.g + (255 - c.g) * t, c.b + (255 - c.b) * t};
    }
    const double t = (400.0 - y) / 204.0;
    return {c.r * t, c.g * t, c.b * t};
}


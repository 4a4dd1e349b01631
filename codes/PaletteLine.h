// SPDX-License-Identifier: MIT
#pragma once
// Lines of the palettes people keep: X11's rgb.txt, GIMP's .gpl files and plain "R G B" triples.
#include "Color.h"

#include <optional>
#include <string_view>

struct PaletteEntry {
    TColor Color;
    std::string_view Name;  // the rest of the line, trimmed; may be empty
};

inline constexpr const char* SNotAPaletteLine = "'%s' is not a palette line";

// The colour of a line "R G B [name]", each channel 0..255 in decimal; nothing for a line that
// carries none (blank, a comment after # or !, a GIMP header line). EConvertError otherwise,
// with the reason after the quoted line.
std::optional<PaletteEntry> ReadPaletteLine(std::string_view line);

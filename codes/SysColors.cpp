// SPDX-License-Identifier: MIT
#include "SysColors.h"

#include <array>

namespace {

constexpr std::array<TColor, 31> kClassicColors = {
    RGB(212, 208, 200),  //  0 scroll bar
    RGB(58, 110, 165),   //  1 desktop background
    RGB(10, 36, 106),    //  2 active caption
    RGB(128, 128, 128),  //  3 inactive caption
    RGB(212, 208, 200),  //  4 menu
    RGB(255, 255, 255),  //  5 window
    RGB(0, 0, 0),        //  6 window frame
    RGB(0, 0, 0),        //  7 menu text
    RGB(0, 0, 0),        //  8 window text
    RGB(255, 255, 255),  //  9 caption text
    RGB(212, 208, 200),  // 10 active border
    RGB(212, 208, 200),  // 11 inactive border
    RGB(128, 128, 128),  // 12 application workspace
    RGB(10, 36, 106),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(212, 208, 200),  // 15 button face
    RGB(128, 128, 128),  // 16 button shadow
    RGB(128, 128, 128),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(212, 208, 200),  // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(64, 64, 64),     // 21 3D dark shadow
    RGB(212, 208, 200),  // 22 3D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(0, 0, 0),        // 25 has no system colour
    RGB(0, 0, 128),      // 26 hot-tracked item
    RGB(166, 202, 240),  // 27 gradient of the active caption
    RGB(192, 192, 192),  // 28 gradient of the inactive caption
    RGB(49, 106, 197),   // 29 menu highlight
    RGB(212, 208, 200),  // 30 menu bar
};

SysColorSource currentSource = &DefaultSysColor;

}  // namespace

TColor DefaultSysColor(int number) {
    if (number >= 0 && number < static_cast<int>(kClassicColors.size())) return kClassicColors[static_cast<std::size_t>(number)];
    return 0;
}

SysColorSource SetSysColorSource(SysColorSource source) {
    SysColorSource previous = currentSource;
    currentSource = source != nullptr ? source : &DefaultSysColor;
    return previous;
}

TColor GetSysColor(int number) { return currentSource(number); }

TColor ColorToRGB(TColor c) {
    if (c >= 0) return c;
    return GetSysColor(c & 0xFF);
}

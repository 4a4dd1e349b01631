// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// 0x00BBGGRR for an RGB colour; negative values are system colours (number in the low byte).
using TColor = std::int32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clRed = 0x000000FF;
// The system colours by number. A colour value names one as 0x80000000 plus its number.
enum class SysColor : std::uint8_t {
    ScrollBar,
    Background,  // the desktop's
    ActiveCaption,
    InactiveCaption,
    Menu,
    Window,
    WindowFrame,
    MenuText,
    WindowText,
    CaptionText,
    ActiveBorder,
    InactiveBorder,
    AppWorkspace,
    Highlight,
    HighlightText,
    ButtonFace,
    ButtonShadow,
    GrayText,
    ButtonText,
    InactiveCaptionText,
    ButtonHighlight,
    DarkShadow3D,
    Light3D,
    InfoText,  // tooltips
    InfoBackground,
    Unassigned,  // 25 names no colour
    HotLight,    // a hot-tracked item
    GradientActiveCaption,
    GradientInactiveCaption,
    MenuHighlight,
    MenuBar,
};
inline constexpr int kSysColorCount = static_cast<int>(SysColor::MenuBar) + 1;

constexpr TColor SysColorValue(SysColor c) { return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(c)); }

constexpr TColor clBtnFace = SysColorValue(SysColor::ButtonFace);
constexpr TColor clWindow = SysColorValue(SysColor::Window);
constexpr TColor clWindowText = SysColorValue(SysColor::WindowText);

constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

// Only the low 8 bits of each channel count: 256 composes like 0, 300 like 44.
constexpr TColor RGB(int r, int g, int b) {
    return static_cast<TColor>((static_cast<std::uint32_t>(r) & 0xFFu) |
                               ((static_cast<std::uint32_t>(g) & 0xFFu) << 8) |
                               ((static_cast<std::uint32_t>(b) & 0xFFu) << 16));
}

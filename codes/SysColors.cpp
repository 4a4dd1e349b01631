// SPDX-License-Identifier: MIT
#include "SysColors.h"

#include <array>

namespace {

struct ClassicColor {
    SysColor which;
    TColor value;
};

// The classic desktop scheme, in the colours' order.
constexpr std::array<ClassicColor, kSysColorCount> kClassicColors = {{
    {SysColor::ScrollBar, RGB(212, 208, 200)},
    {SysColor::Background, RGB(58, 110, 165)},
    {SysColor::ActiveCaption, RGB(10, 36, 106)},
    {SysColor::InactiveCaption, RGB(128, 128, 128)},
    {SysColor::Menu, RGB(212, 208, 200)},
    {SysColor::Window, RGB(255, 255, 255)},
    {SysColor::WindowFrame, RGB(0, 0, 0)},
    {SysColor::MenuText, RGB(0, 0, 0)},
    {SysColor::WindowText, RGB(0, 0, 0)},
    {SysColor::CaptionText, RGB(255, 255, 255)},
    {SysColor::ActiveBorder, RGB(212, 208, 200)},
    {SysColor::InactiveBorder, RGB(212, 208, 200)},
    {SysColor::AppWorkspace, RGB(128, 128, 128)},
    {SysColor::Highlight, RGB(10, 36, 106)},
    {SysColor::HighlightText, RGB(255, 255, 255)},
    {SysColor::ButtonFace, RGB(212, 208, 200)},
    {SysColor::ButtonShadow, RGB(128, 128, 128)},
    {SysColor::GrayText, RGB(128, 128, 128)},
    {SysColor::ButtonText, RGB(0, 0, 0)},
    {SysColor::InactiveCaptionText, RGB(212, 208, 200)},
    {SysColor::ButtonHighlight, RGB(255, 255, 255)},
    {SysColor::DarkShadow3D, RGB(64, 64, 64)},
    {SysColor::Light3D, RGB(212, 208, 200)},
    {SysColor::InfoText, RGB(0, 0, 0)},
    {SysColor::InfoBackground, RGB(255, 255, 225)},
    {SysColor::Unassigned, RGB(0, 0, 0)},
    {SysColor::HotLight, RGB(0, 0, 128)},
    {SysColor::GradientActiveCaption, RGB(166, 202, 240)},
    {SysColor::GradientInactiveCaption, RGB(192, 192, 192)},
    {SysColor::MenuHighlight, RGB(49, 106, 197)},
    {SysColor::MenuBar, RGB(212, 208, 200)},
}};

constexpr bool InNumberOrder() {
    for (std::size_t i = 0; i < kClassicColors.size(); ++i)
        if (static_cast<std::size_t>(kClassicColors[i].which) != i) return false;
    return true;
}
static_assert(InNumberOrder());

SysColorSource currentSource = &DefaultSysColor;

}  // namespace

TColor DefaultSysColor(int number) {
    if (number >= 0 && number < static_cast<int>(kClassicColors.size())) return kClassicColors[static_cast<std::size_t>(number)].value;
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

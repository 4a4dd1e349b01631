// SPDX-License-Identifier: MIT
#include "DesktopColors.h"

#include "Graphics.h"

#include "codes/SysColors.h"

#include <QGuiApplication>
#include <QPalette>

// Translates a system colour number into the matching role of the Qt palette, falling back to
// DefaultSysColor where there is none. The palette is read anew on each call, so a changed desktop
// theme shows at the next call. Without an application object there is no palette to ask, and the
// default is returned at once.
TColor DesktopSysColor(int number) {
    if (QGuiApplication::instance() == nullptr) return DefaultSysColor(number);
    const QPalette palette = QGuiApplication::palette();
    const auto role = [&](QPalette::ColorRole r, QPalette::ColorGroup g = QPalette::Active) {
        return FromQRgb(palette.color(g, r).rgb());
    };
    // Checked before the cast, so the switch sees only numbers from 0 to kSysColorCount - 1; those
    // without a case still reach the default.
    if (number < 0 || number >= kSysColorCount) return DefaultSysColor(number);
    switch (static_cast<SysColor>(number)) {
        case SysColor::Menu: return role(QPalette::Window);
        case SysColor::Window: return role(QPalette::Base);
        case SysColor::MenuText: return role(QPalette::WindowText);
        case SysColor::WindowText: return role(QPalette::Text);
        case SysColor::Highlight: return role(QPalette::Highlight);
        case SysColor::HighlightText: return role(QPalette::HighlightedText);
        case SysColor::ButtonFace: return role(QPalette::Button);
        case SysColor::ButtonShadow: return role(QPalette::Dark);
        // The one colour taken from the Disabled group; the others use Active.
        case SysColor::GrayText: return role(QPalette::Text, QPalette::Disabled);
        case SysColor::ButtonText: return role(QPalette::ButtonText);
        case SysColor::ButtonHighlight: return role(QPalette::Light);
        case SysColor::DarkShadow3D: return role(QPalette::Shadow);
        case SysColor::Light3D: return role(QPalette::Midlight);
        case SysColor::InfoText: return role(QPalette::ToolTipText);
        case SysColor::InfoBackground: return role(QPalette::ToolTipBase);
        case SysColor::HotLight: return role(QPalette::Link);
        case SysColor::MenuHighlight: return role(QPalette::Highlight);
        case SysColor::MenuBar: return role(QPalette::Window);
        default: return DefaultSysColor(number);
    }
}

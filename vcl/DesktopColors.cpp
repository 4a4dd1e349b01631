// SPDX-License-Identifier: MIT
#include "DesktopColors.h"

#include "Graphics.h"

#include "codes/SysColors.h"

#include <QGuiApplication>
#include <QPalette>

// Answers a system colour number from the desktop's palette: a listed number picks a palette role,
// and the others fall through to DefaultSysColor. The palette is fetched on each call, so a
// changed desktop theme shows at the next call with nothing to refresh. Roles come from the Active
// group unless a case names another.
TColor DesktopSysColor(int number) {
    // Without an application object there is no desktop palette to ask, so even the mapped numbers
    // get their defaults.
    if (QGuiApplication::instance() == nullptr) return DefaultSysColor(number);
    const QPalette palette = QGuiApplication::palette();
    const auto role = [&](QPalette::ColorRole r, QPalette::ColorGroup g = QPalette::Active) {
        return FromQRgb(palette.color(g, r).rgb());
    };
    switch (number) {
        case 4: return role(QPalette::Window);            // menu
        case 5: return role(QPalette::Base);              // window
        case 7: return role(QPalette::WindowText);        // menu text
        case 8: return role(QPalette::Text);              // window text
        case 13: return role(QPalette::Highlight);
        case 14: return role(QPalette::HighlightedText);
        case 15: return role(QPalette::Button);           // button face
        case 16: return role(QPalette::Dark);             // button shadow
        // Grey text has no role of its own; it is the Text role in the Disabled group.
        case 17: return role(QPalette::Text, QPalette::Disabled);  // grey text
        case 18: return role(QPalette::ButtonText);
        case 20: return role(QPalette::Light);            // button highlight
        case 21: return role(QPalette::Shadow);           // 3D dark shadow
        case 22: return role(QPalette::Midlight);         // 3D light
        case 23: return role(QPalette::ToolTipText);      // info text
        case 24: return role(QPalette::ToolTipBase);      // info background
        case 26: return role(QPalette::Link);             // hot-tracked item
        case 29: return role(QPalette::Highlight);        // menu highlight
        case 30: return role(QPalette::Window);           // menu bar
        default: return DefaultSysColor(number);
    }
}

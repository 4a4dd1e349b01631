// SPDX-License-Identifier: MIT
#include "Menus.h"

#include "QtText.h"

#include <QMenu>

namespace {
// Recurses into items that have children; only leaves get a triggered handler, so a submenu's own
// OnClick is not run from here. The lambdas hold a reference to chosen, which must outlive the
// menu's actions.
void Fill(QMenu* menu, TMenuItem* item, TMenuItem*& chosen) {
    for (TMenuItem* child : item->Items()) {
        if (child->IsSeparator()) {
            menu->addSeparator();
        } else if (!child->Items().empty()) {
            Fill(menu->addMenu(ToQString(child->Caption())), child, chosen);
        } else {
            QAction* action = menu->addAction(ToQString(child->Caption()));
            QObject::connect(action, &QAction::triggered, [child, &chosen] { chosen = child; });
        }
    }
}
}  // namespace

void TMenuItem::Click() {
    if (!OnClick) return;
    // The copy keeps the callable alive should the handler reassign OnClick while it runs.
    const auto handler = OnClick;
    Dispatch([&] { handler(this); });
}

bool TMenuItem::SetProperty(const std::string& name, const std::string& value) {
    if (name == "Caption") caption_ = value;
    else return TComponent::SetProperty(name, value);
    return true;
}

TPopupMenu::TPopupMenu(TForm* owner) : TMenu(owner), root_(owner) {}

void TPopupMenu::Popup(int x, int y) {
    QMenu menu;
    TMenuItem* chosen = nullptr;
    Fill(&menu, &root_, chosen);
    modal_loops::Starting();
    menu.exec(QPoint(x, y));
    // exec blocks until the menu closes; chosen is still null if it was dismissed without a
    // choice.
    if (chosen != nullptr) chosen->Click();
}


bool TMenuItem::SetEvent(const std::string& name, const EventHandler& handler) {
    // Any other name gives false without reaching BindEvent.
    return name == "OnClick" && BindEvent(OnClick, handler);
}

void TMenuItem::AddChild(TComponent* child) {
    // A child of another type is silently ignored.
    if (auto* item = dynamic_cast<TMenuItem*>(child)) Add(item);
}

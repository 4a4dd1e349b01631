// SPDX-License-Identifier: MIT
#pragma once
// Popup menus and their items.
#include "Controls.h"

#include <vector>

class QMenu;

class TMenuItem : public TComponent {
public:
    using TComponent::TComponent;
    const AnsiString& Caption() const { return caption_; }
    const std::vector<TMenuItem*>& Items() const { return items_; }
    void Add(TMenuItem* item) { items_.push_back(item); }
    bool IsSeparator() const { return caption_ == "-"; }
    void Click();
    TNotifyEvent OnClick;

    bool SetProperty(const std::string& name, const std::string& value) override;
    bool SetEvent(const std::string& name, const EventHandler& handler) override;
    // Items described inside this one are its submenu.
    void AddChild(TComponent* child) override;

private:
    AnsiString caption_;
    std::vector<TMenuItem*> items_;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TForm* owner);
    TMenuItem* Items() { return &root_; }
    // Opens the menu at a screen position; an item's click runs after the menu has closed.
    void Popup(int x, int y) override;
    void AddChild(TComponent* child) override { root_.AddChild(child); }

private:
    TMenuItem root_;
};

// SPDX-License-Identifier: MIT
#pragma once
// Up-down spinners bound to an edit field, and the status bar with its panels.
#include "Controls.h"

#include <QObject>
#include <QPointer>

#include <vector>

class TEdit;
class UpDownWidget;
class StatusBarWidget;

class TUpDown : public TWinControl {
public:
    explicit TUpDown(TForm* owner);
    ~TUpDown() override;
    TEdit* Associate() const { return associate_; }
    void SetAssociate(TEdit* edit);
    int Min = 0;
    int Max = 100;
    int Position() const { return position_; }
    void SetPosition(int position) { position_ = position; }
    bool Wrap = false;
    bool ArrowKeys = true;
    // One click on an arrow: moves by one within Min..Max from the value the field shows (as the
    // platform's control does; from the position where the field holds no decimal number) and
    // writes the new position into the field.
    void Step(int delta);
    // As the platform's control does before it steps on a click: its field takes the focus, its
    // whole text selected.
    void FocusField();

    bool SetProperty(const std::string& name, const std::string& value) override;

private:
    class KeyFilter;
    TEdit* associate_ = nullptr;
    QPointer<KeyFilter> filter_;  // owned by the field's widget
    int position_ = 0;
};

struct TStatusPanel {
    int Width = 50;
    AnsiString Text;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TForm* owner);
    std::size_t PanelCount() const { return panels_.size(); }
    const AnsiString& PanelText(std::size_t index) const { return panels_.at(index).Text; }
    void SetPanelText(std::size_t index, const AnsiString& text);
    int PanelWidth(std::size_t index) const { return panels_.at(index).Width; }

    bool SetProperty(const std::string& name, const std::string& value) override;

private:
    friend class StatusBarWidget;
    std::vector<TStatusPanel> panels_;
};

// SPDX-License-Identifier: MIT
#pragma once
// Labels, edit fields, drop-down lists and push buttons.
#include "Controls.h"
#include "WindowFont.h"
#include "Graphics.h"

#include <functional>
#include <vector>

// Connects four kinds of form controls to the stored window descriptions and to the program's
// event handlers. The label draws its own text on the form's surface, while the field, list and
// button each create a Qt widget and turn its signals into handler calls. A description's values
// arrive as strings through SetProperty; the widget controls take their handlers through SetEvent,
// and a name that a class doesn't know goes on to its base class. For the label, Loaded must
// follow the properties, because it takes the first measurement.
class EditWidget;
class QComboBox;
class QPushButton;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& caption);
    // Called after the caption changed (the accessibility layer names fields after labels).
    std::function<void()> CaptionChanged;
    TFont Font;
    TColor Color = static_cast<TColor>(0x8000000F);
    bool Transparent = false;
    bool AutoSize = true;
    TAlignment Alignment = taLeftJustify;

    void Paint(QImage& surface) override;
    void PaintSharp(QPainter& painter) override;
    // Text, or a link where a click does something.
    AccessibleFacts Accessible() const override;
    bool SetProperty(const std::string& name, const std::string& value) override;
    void Loaded() override;

private:
    void AdjustSize();
    window_font::Align TextAlign() const;
    AnsiString caption_;
    // While false, SetCaption stores the text without measuring it, since Font and AutoSize may
    // still change.
    bool loaded_ = false;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TForm* owner);
    AnsiString Text() const;
    // From code: the change handler runs at once, nested, only when the text differs.
    void SetText(const AnsiString& text);
    int MaxLength() const { return maxLength_; }
    void SelectAll() override;
    AnsiString SelText() const;

    TNotifyEvent OnChange;
    TKeyPressEvent OnKeyPress;

    bool SetProperty(const std::string& name, const std::string& value) override;
    bool SetEvent(const std::string& name, const EventHandler& handler) override;

private:
    friend class EditWidget;
    // Calls a copy of OnChange, so a handler that replaces OnChange doesn't destroy itself while
    // running.
    void Change();
    EditWidget* edit_;
    int maxLength_ = 0;  // 0: no limit
};

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TForm* owner);
    const std::vector<AnsiString>& Items() const { return items_; }
    int ItemIndex() const;
    void SetItemIndex(int index);
    AnsiString Text() const;
    // Runs when the user picks an entry, even the current one again; SetItemIndex doesn't run it.
    TNotifyEvent OnChange;

    bool SetProperty(const std::string& name, const std::string& value) override;
    bool SetEvent(const std::string& name, const EventHandler& handler) override;

private:
    QComboBox* combo_;
    std::vector<AnsiString> items_;
};

class TButton : public TWinControl {
public:
    explicit TButton(TForm* owner);
    AnsiString Caption() const;
    void Click();
    TNotifyEvent OnClick;

    bool SetProperty(const std::string& name, const std::string& value) override;
    bool SetEvent(const std::string& name, const EventHandler& handler) override;

private:
    QPushButton* button_;
};

// Splits a description's list value "A|B|C".
std::vector<std::string> DescList(const std::string& value);

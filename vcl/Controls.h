// SPDX-License-Identifier: MIT
#pragma once
// Base classes of the window framework: components, controls, events and their dispatch.
#include "codes/AnsiString.h"
#include "codes/Color.h"
#include "Rect.h"
#include "Seams.h"

#include <QRect>

#include <functional>
#include <string>
#include <variant>
#include <vector>

class QImage;
class QPainter;
class QObject;
class QWidget;
class TForm;
class TGraphicControl;
class TWinControl;
class TFont;

class TObject {
public:
    virtual ~TObject() = default;
};

enum TShiftFlag { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };

class TShiftState {
public:
    TShiftState() = default;
    explicit TShiftState(int bits) : bits_(bits) {}
    bool Contains(TShiftFlag f) const { return (bits_ & f) != 0; }
    int Bits() const { return bits_; }

private:
    int bits_ = 0;
};

enum TCursor { crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crHandPoint = -21 };
enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
// A handler of the form class, as a description binds it to an event by name.
using EventHandler = std::variant<TNotifyEvent, TMouseMoveEvent, TKeyPressEvent>;

// Runs one event handler. An exception escaping it releases any mouse capture and is shown
// in the application's error box; the event then ends normally. Nested events have their own guard.
// Inside a paint the box waits until the paint has ended (see NoModalLoopHere).
// True when the handler ran to its end.
bool Dispatch(const std::function<void()>& handler);

// Held for the length of a paint, or any other event that must finish before a modal loop may
// run. Meanwhile the dispatch guard keeps what it would show and shows it, once, when the event
// loop is next free; the same message waiting twice is shown once.
class NoModalLoopHere {
public:
    NoModalLoopHere();
    ~NoModalLoopHere();
    NoModalLoopHere(const NoModalLoopHere&) = delete;
    NoModalLoopHere& operator=(const NoModalLoopHere&) = delete;
    static bool Active();
};

// Every modal loop (the error box, a dialog, a popup menu) counts itself here as it starts, so
// that whatever outlives a single event (a held spinner's repeat) can tell that one came up
// and end there.
namespace modal_loops {
void Starting();
unsigned long long Started();
}  // namespace modal_loops

class TComponent : public TObject {
public:
    explicit TComponent(TForm* owner) : owner_(owner) {}
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TForm* Owner() const { return owner_; }
    // Applies one value of a stored description; false when the property is unknown.
    virtual bool SetProperty(const std::string& name, const std::string& value);
    // Binds a handler to one of its events by the event's name; false when it has no such event
    // or the handler does not fit it.
    virtual bool SetEvent(const std::string& name, const EventHandler& handler);
    // A component described inside this one (a menu's items); ignored by most.
    virtual void AddChild(TComponent*) {}
    // Takes its place among the form's painted or windowed controls, if it is one.
    virtual void JoinForm(std::vector<TGraphicControl*>&, std::vector<TWinControl*>&) {}
    // Runs once all values of the description are applied.
    virtual void Loaded() {}

private:
    TForm* owner_;
    std::string name_;
};


// A menu that opens at a screen position: what a control's popup menu is to the form.
class TMenu : public TComponent {
public:
    using TComponent::TComponent;
    // Opens the menu there; an item's click runs after the menu has closed.
    virtual void Popup(int x, int y) = 0;
};

class TControl : public TComponent {
public:
    using TComponent::TComponent;
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    virtual void SetBounds(int left, int top, int width, int height);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    TMenu* PopupMenu() const { return popup_; }
    void SetPopupMenu(TMenu* menu) { popup_ = menu; }

    TMouseMoveEvent OnMouseMove;

    bool SetProperty(const std::string& name, const std::string& value) override;
    bool SetEvent(const std::string& name, const EventHandler& handler) override;

protected:
    virtual void BoundsChanged() {}

private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    TCursor cursor_ = crDefault;
    TMenu* popup_ = nullptr;
};

// A control without a window of its own: the form paints it into its client surface.
// What a painted control is to a screen reader.
struct AccessibleFacts {
    enum Kind { None, Text, Link, Graphic } kind = None;
    AnsiString name;
    AnsiString value;
};

class TGraphicControl : public TControl {
public:
    using TControl::TControl;
    // Nothing by default: a decoration.
    virtual AccessibleFacts Accessible() const { return {}; }
    // Paints itself into the form's client surface, in client coordinates.
    virtual void Paint(QImage& surface) = 0;
    // At a device pixel ratio other than 1, what must be drawn at the screen's resolution (text),
    // over the enlarged surface; the painter works in client coordinates.
    virtual void PaintSharp(QPainter&) {}
    // Paints again where it is and where it was last painted.
    void Invalidate();
    TNotifyEvent OnClick;
    void SetVisible(bool visible) override;
    bool SetEvent(const std::string& name, const EventHandler& handler) override;
    void JoinForm(std::vector<TGraphicControl*>& graphics, std::vector<TWinControl*>&) override { graphics.push_back(this); }

protected:
    void BoundsChanged() override { Invalidate(); }

private:
    TRect invalidated_{};  // the bounds when last invalidated
};

// A control backed by a real Qt widget, a child of the form's client area.
class TWinControl : public TControl {
public:
    TWinControl(TForm* owner, QWidget* widget);
    ~TWinControl() override;
    QWidget* Widget() const { return widget_; }
    void SetVisible(bool visible) override;
    int TabOrder() const { return tabOrder_; }
    bool TabStop() const { return tabStop_; }
    void SetFocus();
    bool Focused() const;
    // Selects the whole text, where there is one (the form's entry does this on its first stop).
    virtual void SelectAll() {}
    // The windowed control a widget shows, if any.
    static TWinControl* Of(const QObject* widget);
    void JoinForm(std::vector<TGraphicControl*>&, std::vector<TWinControl*>& windowed) override { windowed.push_back(this); }

    bool SetProperty(const std::string& name, const std::string& value) override;

protected:
    void BoundsChanged() override;

private:
    QWidget* widget_;
    int tabOrder_ = -1;
    bool tabStop_ = true;
};

// Binds a form's handler to an event when its kind fits the event's: what SetEvent overrides use.
template <class Event>
bool BindEvent(Event& event, const EventHandler& handler) {
    const auto* fitting = std::get_if<Event>(&handler);
    if (fitting == nullptr) return false;
    event = *fitting;
    return true;
}

// Description values.
int DescInt(const std::string& value);
bool DescBool(const std::string& value);
TColor DescColor(const std::string& value);
bool DescSetHas(const std::string& value, const char* member);
// A font value of a description (Font.Name, Font.Size, Font.Color, Font.Style); false for others.
bool SetFontProperty(TFont& font, const std::string& name, const std::string& value);

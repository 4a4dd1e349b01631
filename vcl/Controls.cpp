// SPDX-License-Identifier: MIT
#include "Controls.h"

#include "DesktopWindows.h"
#include "Forms.h"
#include "WindowFont.h"

#include "codes/ColorText.h"
#include "codes/IntegerText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
// Runs event handlers behind a guard, applies stored descriptions to controls, and keeps painted
// and widget-backed controls in step with the screen. An escaped exception goes from Dispatch to
// Report, which shows it at once or, while noModalDepth is above zero, queues it for the event
// loop. SetProperty and SetEvent try the most derived class first and pass unknown names towards
// TComponent, which answers false. Setters store the new state before they call the form, the Qt
// widget or the BoundsChanged hook. The counter and waiting list are plain globals without a lock.
int noModalDepth = 0;
std::vector<AnsiString> waitingReports;

void ShowWhenFree(const AnsiString& message) {
    if (std::find(waitingReports.begin(), waitingReports.end(), message) != waitingReports.end()) return;
    waitingReports.push_back(message);
    QTimer::singleShot(0, QCoreApplication::instance(), [message] {
        // Taken off the list before the box opens: the box runs a modal loop, and a paint failing
        // behind it must be able to queue the same message again.
        std::erase(waitingReports, message);
        Mouse->ReleaseCapture();
        if (Application != nullptr) Application->ShowException(Exception(message));
    });
}

// The error box first releases the mouse capture; where no box may open yet, both wait.
void Report(const Exception& e) {
    if (NoModalLoopHere::Active()) return ShowWhenFree(e.Message());
    Mouse->ReleaseCapture();
    if (Application != nullptr) Application->ShowException(e);
}
}  // namespace

// An Exception keeps its message, while for other standard exceptions the what() text is not
// passed on. Anything else thrown passes through to the caller.
bool Dispatch(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const Exception& e) {
        Report(e);
    } catch (const std::exception&) {
        Report(Exception(""));
    }
    return false;
}

// A count rather than a flag lets guards nest: with two held, the end of the inner one leaves 1,
// and boxes still wait.
NoModalLoopHere::NoModalLoopHere() { ++noModalDepth; }
NoModalLoopHere::~NoModalLoopHere() { --noModalDepth; }
bool NoModalLoopHere::Active() { return noModalDepth > 0; }

namespace modal_loops {
namespace {
// Only ever goes up, so a caller keeps the value it read and later compares: a different number
// means a modal loop has started since.
unsigned long long started = 0;
}
void Starting() { ++started; }
unsigned long long Started() { return started; }
}  // namespace modal_loops

bool TComponent::SetProperty(const std::string&, const std::string&) { return false; }

// All four fields are set before the hook runs, so it sees the whole new rectangle. It runs even
// when nothing changed.
void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    BoundsChanged();
}

void TControl::SetVisible(bool visible) { visible_ = visible; }

void TControl::SetCursor(TCursor cursor) {
    if (cursor_ == cursor) return;
    cursor_ = cursor;
    if (Owner() != nullptr) Owner()->CursorChanged(this);
}

bool TControl::SetProperty(const std::string& name, const std::string& value) {
    const bool geometry = name == "Left" || name == "Top" || name == "Width" || name == "Height";
    // Only the four geometry names are parsed as numbers, so a value such as "True" for Visible
    // never reaches DescInt. Each one calls SetBounds by itself, so a description passes through
    // intermediate rectangles.
    const int scaled = !geometry ? 0 : Owner() != nullptr ? Owner()->Scale(DescInt(value)) : DescInt(value);
    if (name == "Left") SetBounds(scaled, top_, width_, height_);
    else if (name == "Top") SetBounds(left_, scaled, width_, height_);
    else if (name == "Width") SetBounds(left_, top_, scaled, height_);
    else if (name == "Height") SetBounds(left_, top_, width_, scaled);
    else if (name == "Visible") SetVisible(DescBool(value));
    else if (name == "Cursor") SetCursor(value == "crCross" ? crCross : value == "crHandPoint" ? crHandPoint : crDefault);
    else if (name == "PopupMenu") SetPopupMenu(dynamic_cast<TMenu*>(Owner() != nullptr ? Owner()->FindComponent(value) : nullptr));
    else return TComponent::SetProperty(name, value);
    return true;
}

namespace {
QHash<const QObject*, TWinControl*>& WindowedControls() {
    static QHash<const QObject*, TWinControl*> controls;
    return controls;
}
}  // namespace

bool TComponent::SetEvent(const std::string&, const EventHandler&) { return false; }

bool TControl::SetEvent(const std::string& name, const EventHandler& handler) {
    return name == "OnMouseMove" && BindEvent(OnMouseMove, handler);
}

bool TGraphicControl::SetEvent(const std::string& name, const EventHandler& handler) {
    if (name == "OnClick") return BindEvent(OnClick, handler);
    return TControl::SetEvent(name, handler);
}

void TGraphicControl::Invalidate() {
    if (Owner() == nullptr) return;
    const TRect now = BoundsRect();
    // A reference to the member, so invalidated_ may change only after the union is taken. A
    // control moved from x 0..10 to 50..60 repaints 0..60, which also clears its old place.
    const TRect& was = invalidated_;
    Owner()->InvalidateRect(ToQRect(now) | ToQRect(was));
    invalidated_ = now;
}

void TGraphicControl::SetVisible(bool visible) {
    TControl::SetVisible(visible);
    Invalidate();
}

TWinControl::TWinControl(TForm* owner, QWidget* widget) : TControl(owner), widget_(widget) {
    WindowedControls().insert(widget_, this);
    if (owner != nullptr) {
        widget_->setParent(owner->ClientWidget());
        widget_->setFont(window_font::ToQFont(owner->Font));
    }
    // A control keeps its own pointer, never the one the form shows over its picture (a flick
    // from the picture straight onto a button would otherwise leave the cross over it); an edit
    // field has its I-beam already.
    if (!widget_->testAttribute(Qt::WA_SetCursor)) widget_->setCursor(Qt::ArrowCursor);
    // Qt hides a widget when its parent changes, so it has to be shown again here.
    widget_->show();
}

// The control owns its widget and must be destroyed before the widget's Qt parent, which would
// otherwise delete the child first. Unregistering comes first, so Of() cannot find a control whose
// widget is going away.
TWinControl::~TWinControl() {
    WindowedControls().remove(widget_);
    delete widget_;
}

TWinControl* TWinControl::Of(const QObject* widget) { return WindowedControls().value(widget, nullptr); }

void TWinControl::SetVisible(bool visible) {
    TControl::SetVisible(visible);
    widget_->setVisible(visible);
}

void TWinControl::BoundsChanged() { widget_->setGeometry(Left(), Top(), Width(), Height()); }

void TWinControl::SetFocus() {
    // Asked only where another window has the focus, as this runs for every move over a picture.
    QWidget* window = widget_->window();
    if (window->windowHandle() == nullptr || QGuiApplication::focusWindow() != window->windowHandle())
        desktop_windows::Activate(window);
    widget_->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const { return widget_->hasFocus(); }

bool TWinControl::SetProperty(const std::string& name, const std::string& value) {
    if (name == "TabOrder") tabOrder_ = DescInt(value);
    else if (name == "TabStop") {
        tabStop_ = DescBool(value);
        // NoFocus refuses focus by mouse click as well as by Tab.
        widget_->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::NoFocus);
    } else return TControl::SetProperty(name, value);
    return true;
}

int DescInt(const std::string& value) { return StrToInt(value); }
bool DescBool(const std::string& value) { return value == "True"; }
TColor DescColor(const std::string& value) { return StringToColor(value); }
// Matches whole names only, treating the ends of the text as brackets. For "fsBold" in
// "[fsBoldX,fsBold]", the hit at 1 is followed by X and rejected; the search resumes at 2 and
// accepts the hit at 9, between a comma and a bracket.
bool DescSetHas(const std::string& value, const char* member) {
    const std::string m = member;
    std::size_t pos = value.find(m);
    while (pos != std::string::npos) {
        const char before = pos == 0 ? '[' : value[pos - 1];
        const char after = pos + m.size() < value.size() ? value[pos + m.size()] : ']';
        if ((before == '[' || before == ',' || before == ' ') && (after == ']' || after == ',')) return true;
        pos = value.find(m, pos + 1);
    }
    return false;
}

bool SetFontProperty(TFont& font, const std::string& name, const std::string& value) {
    if (name == "Font.Name") font.Name = value;
    else if (name == "Font.Size") font.Size = DescInt(value);
    else if (name == "Font.Color") font.Color = DescColor(value);
    else if (name == "Font.Style") {
        // Both flags are assigned, so a style missing from the set is switched off; other style
        // names are ignored.
        font.Bold = DescSetHas(value, "fsBold");
        font.Underline = DescSetHas(value, "fsUnderline");
    } else return false;
    return true;
}

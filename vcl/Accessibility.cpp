// SPDX-License-Identifier: MIT
#include "Accessibility.h"

#include "ComCtrls.h"
#include "Forms.h"
#include "QtText.h"
#include "StdCtrls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <variant>

namespace accessibility {
namespace {

// Takes a rectangle measured from the widget's own top left corner and moves it by that corner's
// place on the screen, since QAccessible expects screen coordinates. With the widget at (100, 50),
// a rectangle starting at (10, 20) comes out starting at (110, 70).
QRect OnScreen(const QWidget* widget, const TRect& r) { return ToQRect(r).translated(widget->mapToGlobal(QPoint(0, 0))); }

// A child without a widget of its own: a painted control, or a panel of the status bar.
class Part : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Text, place and visibility come in as functions and are called at each query, so a part
    // keeps no copy that could go stale. Role and press are fixed here; leaving out press makes a
    // part without an action.
    Part(QAccessibleInterface* parent, QAccessible::Role role, std::function<QString(QAccessible::Text)> text,
         std::function<QRect()> rect, std::function<bool()> visible, std::function<void()> press = {})
        : parent_(parent), role_(role), text_(std::move(text)), rect_(std::move(rect)), visible_(std::move(visible)),
          press_(std::move(press)) {}

    // A part counts as valid only while its parent does, since its window comes from the parent.
    bool isValid() const override { return parent_ != nullptr && parent_->isValid(); }
    // There is no QObject behind a part, so it can't be looked up by object; WithParts reaches it
    // by its registered id instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent_->window(); }
    QAccessibleInterface* parent() const override { return parent_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return text_(t); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return rect_(); }
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !visible_();
        s.readOnly = true;
        s.linked = role_ == QAccessible::Link;
        return s;
    }
    // The cast matters: the caller gets a bare void pointer and reads it as the action interface,
    // which is a second base at another address than this. Without a press function the part
    // offers no actions at all.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface && press_ ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return press_ ? QStringList{pressAction()} : QStringList{}; }
    void doAction(const QString& name) override {
        if (press_ && name == pressAction()) press_();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Not owned. The parent deletes its parts in its destructor, so this pointer doesn't outlive
    // it.
    QAccessibleInterface* parent_;
    QAccessible::Role role_;
    std::function<QString(QAccessible::Text)> text_;
    std::function<QRect()> rect_;
    std::function<bool()> visible_;
    std::function<void()> press_;
};

// A widget whose own children come first, then parts of its own.
class WithParts : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    // Registered interfaces stay in the toolkit's table until deleted by id. Left there, the parts
    // would go on pointing to a parent that is gone.
    ~WithParts() override {
        for (QAccessible::Id id : parts_) QAccessible::deleteAccessibleInterface(id);
    }
    // Child numbers run through the widgets first and then the parts; child and indexOfChild must
    // keep to the same order. With 3 widgets and 2 parts the count is 5, and index 4 is the second
    // part.
    int childCount() const override { return QAccessibleWidget::childCount() + static_cast<int>(parts_.size()); }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets) return QAccessibleWidget::child(index);
        const int part = index - widgets;
        // An index past the last part gives null rather than reading beyond the vector.
        return part < static_cast<int>(parts_.size()) ? QAccessible::accessibleInterface(parts_[part]) : nullptr;
    }
    // Parts are compared by interface here because the base class searches by the child's object,
    // which a part doesn't have.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < parts_.size(); ++i)
            if (QAccessible::accessibleInterface(parts_[i]) == child) return QAccessibleWidget::childCount() + static_cast<int>(i);
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y)) return w;
        // The topmost painted part: the last one painted.
        for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
            QAccessibleInterface* p = QAccessible::accessibleInterface(*it);
            if (p != nullptr && !p->state().invisible && p->rect().contains(x, y)) return p;
        }
        return nullptr;
    }

protected:
    // Registration hands the part to the toolkit, which keeps it under the id returned; the caller
    // must not delete it. The order of the calls becomes the order of the children.
    void Add(Part* part) { parts_.push_back(QAccessible::registerAccessibleInterface(part)); }

private:
    std::vector<QAccessible::Id> parts_;
};

// One part for each painted control that has something to tell. Which controls get a part, and in
// which role, is settled at construction; name, value, bounds and visibility are asked of the
// control later. The functions hold plain pointers, so the controls must live as long as this
// interface.
class FormSurface : public WithParts {
public:
    FormSurface(QWidget* widget, TForm* form) : WithParts(widget, QAccessible::Window) {
        for (TGraphicControl* g : form->GraphicControls()) {
            const AccessibleFacts facts = g->Accessible();
            if (facts.kind == AccessibleFacts::None) continue;
            const QAccessible::Role role = facts.kind == AccessibleFacts::Link   ? QAccessible::Link
                                           : facts.kind == AccessibleFacts::Text ? QAccessible::StaticText
                                                                                 : QAccessible::Graphic;
            // Stays empty for texts and pictures, so that only links offer a press action.
            std::function<void()> press;
            if (facts.kind == AccessibleFacts::Link)
                press = [g] {
                    // The handler is looked up at the moment of the press: one assigned after
                    // construction is still found, and a link without one does nothing.
                    if (g->OnClick) Dispatch([g] { g->OnClick(g); });
                };
            Add(new Part(
                this, role,
                [g](QAccessible::Text t) {
                    const AccessibleFacts now = g->Accessible();
                    if (t == QAccessible::Name) return ToQString(now.name);
                    if (t == QAccessible::Value) return ToQString(now.value);
                    return QString();
                },
                [g, widget] { return OnScreen(widget, g->BoundsRect()); }, [g, widget] { return widget->isVisible() && g->Visible(); },
                press));
        }
    }
};

// One part per panel, as many as the bar has at construction. Text and width are read from the bar
// at each query, while the left edges are summed up once.
class StatusBar : public WithParts {
public:
    StatusBar(QWidget* widget, TStatusBar* bar) : WithParts(widget, QAccessible::StatusBar) {
        int left = 0;
        for (std::size_t i = 0; i < bar->PanelCount(); ++i) {
            const bool last = i + 1 == bar->PanelCount();
            // The running sum before this panel's width is added. Widths of 50 and 80 put the
            // first three panels at 0, 50 and 130.
            const int panelLeft = left;
            left += bar->PanelWidth(i);
            Add(new Part(
                this, QAccessible::StaticText,
                [bar, i](QAccessible::Text t) { return t == QAccessible::Name ? ToQString(bar->PanelText(i)) : QString(); },
                [bar, i, widget, panelLeft, last] {
                    // The last panel reaches to the bar's right edge whatever its own width:
                    // starting at 130 in a bar 400 wide, it is 270 wide.
                    const int width = last ? widget->width() - panelLeft : bar->PanelWidth(i);
                    return OnScreen(widget, {panelLeft, 0, panelLeft + width, widget->height()});
                },
                [widget] { return widget->isVisible(); }));
        }
    }
};

// Up and down arrows of a field: a spin button with the field's value.
class Spinner : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    Spinner(QWidget* widget, TUpDown* spinner) : QAccessibleWidget(widget, QAccessible::SpinBox), spinner_(spinner) {}
    // The arrows borrow the accessible name of the field they belong to, which NameFieldsByLabels
    // may have set. Arrows without a field keep the toolkit's name.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && spinner_->Associate() != nullptr)
            return spinner_->Associate()->Widget()->accessibleName();
        if (t == QAccessible::Value) return QString::number(spinner_->Position());
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return spinner_->Position(); }
    // Moves to the value through single calls of Step instead of setting the position directly,
    // and stops at Max or Min. If each call moves by one, going from 5 to 12 with a Max of 10
    // takes five steps and ends at 10. A value that can't be read as a number counts as 0.
    void setCurrentValue(const QVariant& value) override {
        const int target = value.toInt();
        // The function captures target by reference, so it has to run before setCurrentValue
        // returns.
        Dispatch([&] {
            while (spinner_->Position() < target && spinner_->Position() < spinner_->Max) spinner_->Step(1);
            while (spinner_->Position() > target && spinner_->Position() > spinner_->Min) spinner_->Step(-1);
        });
    }
    QVariant maximumValue() const override { return spinner_->Max; }
    QVariant minimumValue() const override { return spinner_->Min; }
    QVariant minimumStepSize() const override { return 1; }

private:
    TUpDown* spinner_;
};

// A drop-down list: named for what it chooses, with its entry as its value. (The toolkit's own
// names a list by its entry where a relation to a label widget would name it; the labels here
// are painted.)
class DropDown : public QAccessibleWidget {
public:
    DropDown(QWidget* widget, TComboBox* list) : QAccessibleWidget(widget, QAccessible::ComboBox), list_(list) {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }
    // Without an accessible name on the widget, the chosen entry serves as both name and value.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        if (t == QAccessible::Name || t == QAccessible::Value) return ToQString(list_->Text());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {showMenuAction()}; }
    void doAction(const QString& name) override {
        // The cast is unchecked and relies on the list's widget being a QComboBox.
        if (name == showMenuAction()) static_cast<QComboBox*>(widget())->showPopup();
    }

private:
    TComboBox* list_;
};

// Called by the toolkit when it needs an interface for an object; null leaves the object to other
// factories and the defaults. A widget without a control passes through too, as dynamic_cast of a
// null pointer gives null.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (TForm* form = TForm::Of(widget)) return new FormSurface(widget, form);
    TWinControl* control = TWinControl::Of(widget);
    if (auto* spinner = dynamic_cast<TUpDown*>(control)) return new Spinner(widget, spinner);
    if (auto* bar = dynamic_cast<TStatusBar*>(control)) return new StatusBar(widget, bar);
    if (auto* list = dynamic_cast<TComboBox*>(control)) return new DropDown(widget, list);
    return nullptr;
}

}  // namespace

// Later calls do nothing, so the observer that names the fields is added only once.
void Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(&Factory);
    TForm::AddLoadedObserver([](TForm& form) { NameFieldsByLabels(&form); });
}

// Gives each edit field and list the caption of the nearest label to its left or above it, since
// painted labels have no widget to tie to the field. Lists may also take a label below, and edit
// fields under a row of labels take the whole row.
void NameFieldsByLabels(TForm* form) {
    std::vector<const TLabel*> labels;
    for (TGraphicControl* g : form->GraphicControls())
        if (auto* l = dynamic_cast<const TLabel*>(g)) labels.push_back(l);
    for (TWinControl* w : form->WinControls()) {
        if (dynamic_cast<TEdit*>(w) == nullptr && dynamic_cast<TComboBox*>(w) == nullptr) continue;
        // A name already set is kept, so running this again on the same form doesn't rename
        // fields.
        if (!w->Widget()->accessibleName().isEmpty()) continue;
        const TLabel* best = nullptr;
        int bestDistance = 0;
        for (const TLabel* l : labels) {
            // Stays -1 for a label that is neither left of the field nor above it, which the range
            // check below then drops.
            int distance = -1;
            // True when the two share at least one row; edges that merely touch don't count. A
            // label at 44 with height 13 and a field at 40 with height 20 overlap, as 44 < 60 and
            // 40 < 57.
            const bool besideRows = l->Top() < w->Top() + w->Height() && w->Top() < l->Top() + l->Height();
            const bool aboveColumns = l->Left() < w->Left() + w->Width() && w->Left() < l->Left() + l->Width();
            // The gap between the label's right edge and the field: a label at 10, 60 wide, is 10
            // away from a field at 80.
            if (besideRows && l->Left() + l->Width() <= w->Left()) distance = w->Left() - (l->Left() + l->Width());
            else if (aboveColumns && l->Top() + l->Height() <= w->Top()) distance = w->Top() - (l->Top() + l->Height());
            // Near enough to be read as its label: within a line's height or so.
            if (distance < 0 || distance > 48) continue;
            // At equal distance the label that comes first in the form's list stays.
            if (best == nullptr || distance < bestDistance) {
                best = l;
                bestDistance = distance;
            }
        }
        // A list may stand above the words that say what it chooses ("Farbcode in" over the
        // notation shown): without a label beside or above, it takes those.
        if (best == nullptr && dynamic_cast<TComboBox*>(w) != nullptr) {
            for (const TLabel* l : labels) {
                const bool columns = l->Left() < w->Left() + w->Width() && w->Left() < l->Left() + l->Width();
                const int distance = l->Top() - (w->Top() + w->Height());
                if (!columns || distance < 0 || distance > 48) continue;
                // At equal distance the leftmost label wins here, so the list gets the first words
                // of the line below it.
                if (best == nullptr || distance < bestDistance || (distance == bestDistance && l->Left() < best->Left())) {
                    best = l;
                    bestDistance = distance;
                }
            }
        }
        if (best == nullptr) continue;
        // A field under a line of labels is named by the whole line as it reads ("Farbcode in"
        // and the notation shown, over the code field), and follows it as it changes; so the
        // list above that line, named by its first words, is told from the field.
        std::vector<TLabel*> line;
        // False when the label stands beside the field, since the two then share rows; such a
        // field is named by that label alone.
        const bool under = dynamic_cast<TEdit*>(w) != nullptr && best->Top() + best->Height() <= w->Top();
        for (const TLabel* l : labels) {
            const bool columns = l->Left() < w->Left() + w->Width() && w->Left() < l->Left() + l->Width();
            // The chosen label is taken in any case, so the line is never empty. Tops up to 2
            // pixels apart count as one line: 30 and 32 do, 30 and 33 don't. The const can go
            // because the form hands out these labels as changeable objects.
            if (l == best || (under && columns && std::abs(l->Top() - best->Top()) <= 2)) line.push_back(const_cast<TLabel*>(l));
        }
        std::sort(line.begin(), line.end(), [](const TLabel* a, const TLabel* b) { return a->Left() < b->Left(); });
        // Becomes null when the widget is deleted. The labels keep the function below and may call
        // it after that.
        QPointer<QWidget> field = w->Widget();
        auto name = [field, line] {
            if (field == nullptr) return;
            QStringList words;
            for (const TLabel* l : line) words.push_back(ToQString(l->Caption()));
            field->setAccessibleName(words.join(' '));
        };
        // Sets the name at once; the labels call the same function again only where the line has
        // two or more of them.
        name();
        if (line.size() > 1)
            for (TLabel* l : line) l->CaptionChanged = name;
    }
}

}  // namespace accessibility

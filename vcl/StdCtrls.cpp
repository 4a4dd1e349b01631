// SPDX-License-Identifier: MIT
#include "StdCtrls.h"

#include "WindowFont.h"

#include "Forms.h"
#include "QtText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QDropEvent>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPushButton>
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {
// The control character a key types, as the platform's edit fields see it: Enter, keypad Enter
// and Ctrl+M type a carriage return (13); Ctrl+Enter and Ctrl+J a line feed (10).
char ControlCharacter(const QKeyEvent* e) {
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return ctrl ? 10 : 13;
    if (ctrl && e->key() == Qt::Key_M) return 13;
    if (ctrl && e->key() == Qt::Key_J) return 10;
    return 0;
}
}  // namespace

// --- TLabel ----------------------------------------------------------------------------------

void TLabel::SetCaption(const AnsiString& caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    if (loaded_) AdjustSize();
    Invalidate();
    if (CaptionChanged) CaptionChanged();
}

void TLabel::Loaded() {
    loaded_ = true;
    AdjustSize();
}

// A label that sizes itself takes the width and height of its text.
void TLabel::AdjustSize() {
    if (!AutoSize) return;
    const QSize size = window_font::TextSize(Font, caption_);
    SetBounds(Left(), Top(), size.width(), size.height());
}

void TLabel::Paint(QImage& surface) {
    const QRect r(Left(), Top(), Width(), Height());
    if (!Transparent) QPainter(&surface).fillRect(r, QColor(ToQRgb(Color)));
    if (Owner() != nullptr && Owner()->SharpText()) return;  // drawn by PaintSharp
    window_font::DrawText(surface, Font, r, TextAlign(), caption_);
}

void TLabel::PaintSharp(QPainter& painter) {
    window_font::DrawText(painter, Font, ToQRect(BoundsRect()), TextAlign(), caption_);
}

window_font::Align TLabel::TextAlign() const {
    using window_font::Align;
    return Alignment == taCenter ? Align::Center : Alignment == taRightJustify ? Align::Right : Align::Left;
}

namespace {
// What a label says aloud: its caption without the runs of hyphens or underscores that draw a
// line ("Pigmento ------" says "Pigmento"; a caption that is only a line says nothing).
AnsiString Spoken(const AnsiString& caption) {
    const std::string& text = caption;
    std::string spoken;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = i;
        while (run < text.size() && (text[run] == '-' || text[run] == '_')) ++run;
        if (run - i >= 3) {
            i = run;
            continue;
        }
        spoken.append(text, i, std::max<std::size_t>(run - i, 1));
        i = std::max(run, i + 1);
    }
    const auto first = spoken.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return AnsiString(spoken.substr(first, spoken.find_last_not_of(' ') - first + 1));
}
}  // namespace

AccessibleFacts TLabel::Accessible() const {
    const AnsiString spoken = Spoken(caption_);
    if (spoken.empty()) return {AccessibleFacts::None, {}, {}};
    return {OnClick ? AccessibleFacts::Link : AccessibleFacts::Text, spoken, {}};
}

bool TLabel::SetProperty(const std::string& name, const std::string& value) {
    if (SetFontProperty(Font, name, value)) Invalidate();
    else if (name == "Caption") SetCaption(value);
    else if (name == "Color") Color = DescColor(value);
    else if (name == "Transparent") Transparent = DescBool(value);
    else if (name == "AutoSize") AutoSize = DescBool(value);
    else if (name == "Alignment") Alignment = value == "taCenter" ? taCenter : value == "taRightJustify" ? taRightJustify : taLeftJustify;
    else return TGraphicControl::SetProperty(name, value);
    return true;
}

// --- TEdit -----------------------------------------------------------------------------------

class EditWidget : public QLineEdit {
public:
    explicit EditWidget(TEdit* owner) : owner_(owner) {}
    void SetFlat() {
        flat_ = true;
        setFrame(false);
        setTextMargins(1, 1, 1, 1);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QLineEdit::paintEvent(e);
        if (!flat_) return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (owner_->OnKeyPress) {
            char key = ControlCharacter(e);
            if (key == 0 && !e->text().isEmpty() && e->text()[0].unicode() >= 0x20) key = FromQString(e->text().left(1))[0];
            const bool lineFeed = key == 10;
            if (key != 0) {
                const auto handler = owner_->OnKeyPress;
                Dispatch([&] { handler(owner_, key); });
                // A line feed goes no further: a single-line field has no place for it.
                if (key == 0 || lineFeed) return;
            }
        }
        if (!PassesMaxLength(e)) return;
        QLineEdit::keyPressEvent(e);
    }

    // Every other way in which a user puts text in: the context menu's paste, a middle-click
    // paste of the selection, a drop. Each is cut to what fits, as a paste by key is.
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* action : menu->actions()) {
            if (action->objectName() != QStringLiteral("edit-paste") && action->text().section(u'\t', 0, 0) != pasteText) continue;
            action->setObjectName(QStringLiteral("edit-paste"));
            action->disconnect();
            QObject::connect(action, &QAction::triggered, this, [this] { InsertFitting(QGuiApplication::clipboard()->text()); });
        }
        menu->popup(e->globalPos());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::MiddleButton && owner_->MaxLength() > 0 && !isReadOnly() &&
            QGuiApplication::clipboard()->supportsSelection()) {
            deselect();
            setCursorPosition(cursorPositionAt(e->position().toPoint()));
            InsertFitting(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return;
        }
        QLineEdit::mouseReleaseEvent(e);
    }
    void dropEvent(QDropEvent* e) override {
        if (owner_->MaxLength() <= 0 || e->source() == this || !e->mimeData()->hasText() || isReadOnly()) {
            QLineEdit::dropEvent(e);
            return;
        }
        deselect();
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        InsertFitting(e->mimeData()->text());
        e->acceptProposedAction();
    }

private:
    // Inserts what fits of `incoming` in place of the selection, as the user's own edit.
    void InsertFitting(const QString& incoming) {
        const int max = owner_->MaxLength();
        const qsizetype kept = text().size() - selectedText().size();
        if (max <= 0) {
            insert(incoming);
        } else if (kept < max) {
            insert(incoming.left(max - kept));
        }
    }

    // Typing and pasting are limited to MaxLength characters; text set from code never is,
    // and a field holding more may still be shortened. A paste is cut to what fits.
    bool PassesMaxLength(QKeyEvent* e) {
        const int max = owner_->MaxLength();
        if (max <= 0) return true;
        const qsizetype kept = text().size() - selectedText().size();
        if (e->matches(QKeySequence::Paste)) {
            InsertFitting(QGuiApplication::clipboard()->text());
            return false;
        }
        const QString typed = e->text();
        if (typed.isEmpty() || typed[0].unicode() < 0x20 || typed[0].unicode() == 0x7F) return true;
        if ((e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0) return true;
        return kept + typed.size() <= max;
    }

    TEdit* owner_;
    bool flat_ = false;
};

TEdit::TEdit(TForm* owner) : TWinControl(owner, new EditWidget(this)), edit_(static_cast<EditWidget*>(Widget())) {
    QObject::connect(edit_, &QLineEdit::textEdited, [this](const QString&) { Change(); });
}

AnsiString TEdit::Text() const { return FromQString(edit_->text()); }

void TEdit::SetText(const AnsiString& text) {
    if (Text() == text) return;
    edit_->setText(ToQString(text));
    Change();
}

void TEdit::Change() {
    if (!OnChange) return;
    const auto handler = OnChange;
    Dispatch([&] { handler(this); });
}

void TEdit::SelectAll() { edit_->selectAll(); }

AnsiString TEdit::SelText() const { return FromQString(edit_->selectedText()); }

bool TEdit::SetProperty(const std::string& name, const std::string& value) {
    if (name == "Text") edit_->setText(ToQString(value));  // stored text: no change event while loading
    else if (name == "MaxLength") maxLength_ = DescInt(value);
    else if (name == "Ctl3D") {
        // A flat field: a one-pixel frame in the text colour; text and background keep the
        // desktop's colours for fields, also when the desktop's palette changes.
        if (!DescBool(value)) edit_->SetFlat();
    } else return TWinControl::SetProperty(name, value);
    return true;
}

// --- TComboBox -------------------------------------------------------------------------------

namespace {
// The list drops down below its field, or above it where the screen ends below, as a drop-down
// list does; some desktop styles open it over the field instead, centred on the current entry.
class DropDownList : public QComboBox {
public:
    void showPopup() override {
        QComboBox::showPopup();
        QWidget* popup = view()->window();
        if (popup == this || !popup->isVisible()) return;
        const QScreen* screen = this->screen();
        const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
        const QPoint below = mapToGlobal(QPoint(0, height()));
        QPoint at = below;
        if (area.isValid() && below.y() + popup->height() > area.bottom() + 1) at.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
        if (area.isValid()) at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - popup->width())));
        popup->move(at);
    }
};
}  // namespace

TComboBox::TComboBox(TForm* owner) : TWinControl(owner, new DropDownList()), combo_(static_cast<QComboBox*>(Widget())) {
    combo_->setEditable(false);
    QObject::connect(combo_, &QComboBox::activated, [this](int) {
        if (!OnChange) return;
        const auto handler = OnChange;
        Dispatch([&] { handler(this); });
    });
}

int TComboBox::ItemIndex() const { return combo_->currentIndex(); }
void TComboBox::SetItemIndex(int index) { combo_->setCurrentIndex(index); }
AnsiString TComboBox::Text() const { return FromQString(combo_->currentText()); }

bool TComboBox::SetProperty(const std::string& name, const std::string& value) {
    if (name == "Items") {
        items_.clear();
        combo_->clear();
        for (const auto& item : DescList(value)) {
            items_.push_back(item);
            combo_->addItem(ToQString(item));
        }
    } else if (name == "ItemIndex") SetItemIndex(DescInt(value));
    else if (name == "Style") {  // csDropDownList: choose only, never type
    } else return TWinControl::SetProperty(name, value);
    return true;
}

// --- TButton ---------------------------------------------------------------------------------

namespace {
// A focused push button answers Enter as it answers Space: with its click. No button is a
// default button, so Enter elsewhere in the window clicks nothing. Its focus shows as a dotted
// frame inside its edge, in the text's colour, which the toolkit's style draws too faintly to see.
class ButtonWidget : public QPushButton {
protected:
    void paintEvent(QPaintEvent* e) override {
        QPushButton::paintEvent(e);
        if (!hasFocus()) return;
        QPainter p(this);
        QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};
}  // namespace

TButton::TButton(TForm* owner) : TWinControl(owner, new ButtonWidget()), button_(static_cast<QPushButton*>(Widget())) {
    button_->setAutoDefault(false);
    button_->setDefault(false);
    QObject::connect(button_, &QPushButton::clicked, [this] { Click(); });
}

AnsiString TButton::Caption() const { return FromQString(button_->text()); }

void TButton::Click() {
    if (!OnClick) return;
    const auto handler = OnClick;
    Dispatch([&] { handler(this); });
}

bool TButton::SetProperty(const std::string& name, const std::string& value) {
    if (name == "Caption") button_->setText(ToQString(value).replace('&', QStringLiteral("&&")));
    else return TWinControl::SetProperty(name, value);
    return true;
}

std::vector<std::string> DescList(const std::string& value) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = value.find('|', start);
        out.push_back(value.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

bool TEdit::SetEvent(const std::string& name, const EventHandler& handler) {
    if (name == "OnChange") return BindEvent(OnChange, handler);
    if (name == "OnKeyPress") return BindEvent(OnKeyPress, handler);
    return TWinControl::SetEvent(name, handler);
}

bool TComboBox::SetEvent(const std::string& name, const EventHandler& handler) {
    if (name == "OnChange") return BindEvent(OnChange, handler);
    return TWinControl::SetEvent(name, handler);
}

bool TButton::SetEvent(const std::string& name, const EventHandler& handler) {
    if (name == "OnClick") return BindEvent(OnClick, handler);
    return TWinControl::SetEvent(name, handler);
}

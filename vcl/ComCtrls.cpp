// SPDX-License-Identifier: MIT
#include "ComCtrls.h"

#include "Forms.h"
#include "QtText.h"
#include "StdCtrls.h"

#include "codes/IntegerText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// Button face, as clBtnFace resolves it: from the desktop's palette.
QColor Face() { return QColor(ToQRgb(clBtnFace)); }
// Text on it, as clBtnText resolves it, so a dark desktop gets light text.
QColor FaceText() { return QColor(ToQRgb(static_cast<TColor>(0x80000012))); }
const QColor kShadow(128, 128, 128);
const QColor kLight(255, 255, 255);

void Edge(QPainter& p, const QRect& r, bool lowered) {
    p.setPen(lowered ? kShadow : kLight);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(lowered ? kLight : kShadow);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

// Two arrow buttons, one above the other.
class UpDownWidget : public QWidget {
public:
    explicit UpDownWidget(TUpDown* owner) : owner_(owner) {
        setFocusPolicy(Qt::NoFocus);
        // Held down, an arrow repeats its step at the platform's spin-box delay and rate. A modal
        // loop that comes up (an error box from the field's change handler) ends the press: the
        // release goes to the box, and one click must bring at most one box.
        repeat_.setSingleShot(true);
        QObject::connect(&repeat_, &QTimer::timeout, this, [this] {
            if (pressed_ < 0) return;
            const int before = owner_->Position();
            if (!StepOnce()) return;
            if (owner_->Position() == before) return EndPress();  // at its limit
            repeat_.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
        });
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int half = height() / 2;
        const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
        for (int i = 0; i < 2; ++i) {
            const QRect r = halves[i].adjusted(0, 0, -1, -1);
            p.fillRect(halves[i], Face());
            Edge(p, r, pressed_ == i);
            const int cx = r.center().x(), cy = r.center().y();
            QPolygon arrow;
            if (i == 0) arrow << QPoint(cx - 3, cy + 1) << QPoint(cx + 3, cy + 1) << QPoint(cx, cy - 2);
            else arrow << QPoint(cx - 3, cy - 1) << QPoint(cx + 3, cy - 1) << QPoint(cx, cy + 2);
            p.setPen(Qt::black);
            p.setBrush(Qt::black);
            p.drawPolygon(arrow);
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        pressed_ = e->position().y() < height() / 2 ? 0 : 1;
        owner_->FocusField();
        loopsAtPress_ = modal_loops::Started();
        update();
        if (StepOnce()) repeat_.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
    }
    void mouseReleaseEvent(QMouseEvent*) override { EndPress(); }
    void hideEvent(QHideEvent*) override { EndPress(); }

private:
    // One step of the held arrow; false, with the press ended, when a modal loop came up during it.
    bool StepOnce() {
        if (modal_loops::Started() == loopsAtPress_) owner_->Step(pressed_ == 0 ? 1 : -1);
        if (modal_loops::Started() == loopsAtPress_ && pressed_ >= 0) return true;
        EndPress();
        return false;
    }
    void EndPress() {
        repeat_.stop();
        if (pressed_ < 0) return;
        pressed_ = -1;
        update();
    }

    TUpDown* owner_;
    int pressed_ = -1;
    unsigned long long loopsAtPress_ = 0;
    QTimer repeat_;
};

// The Up and Down keys in the bound field step the spinner.
class TUpDown::KeyFilter : public QObject {
public:
    KeyFilter(TUpDown* owner, QObject* field) : QObject(field), owner_(owner) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !owner_->ArrowKeys) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        owner_->Step(key == Qt::Key_Up ? 1 : -1);
        return true;
    }

private:
    TUpDown* owner_;
};

TUpDown::TUpDown(TForm* owner) : TWinControl(owner, new UpDownWidget(this)) {
    SetProperty("TabStop", "False");
}

TUpDown::~TUpDown() { delete filter_.data(); }

void TUpDown::SetAssociate(TEdit* edit) {
    delete filter_.data();
    associate_ = edit;
    if (associate_ == nullptr) return;
    filter_ = new KeyFilter(this, associate_->Widget());
    associate_->Widget()->installEventFilter(filter_);
}

namespace {
// A field's text as the platform's control reads its buddy: a whole decimal number, perhaps
// signed; none for anything else.
std::optional<long long> DecimalIn(const AnsiString& text) {
    const bool signed_ = !text.empty() && (text[0] == '-' || text[0] == '+');
    const bool negative = signed_ && text[0] == '-';
    std::size_t i = signed_ ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = std::min(value * 10 + (text[i] - '0'), 1'000'000'000'000LL);  // far past any range
    }
    return negative ? -value : value;
}
}  // namespace

void TUpDown::Step(int delta) {
    int from = position_;
    if (associate_ != nullptr)
        if (const auto shown = DecimalIn(associate_->Text())) from = static_cast<int>(std::clamp<long long>(*shown, Min, Max));
    int next = from + delta;
    if (next > Max) next = Wrap ? Min : Max;
    if (next < Min) next = Wrap ? Max : Min;
    position_ = next;
    if (associate_ != nullptr) associate_->SetText(IntToStr(position_));  // the same text again runs nothing
}

void TUpDown::FocusField() {
    if (associate_ == nullptr) return;
    associate_->SetFocus();
    associate_->SelectAll();
}

bool TUpDown::SetProperty(const std::string& name, const std::string& value) {
    if (name == "Min") Min = DescInt(value);
    else if (name == "Max") Max = DescInt(value);
    else if (name == "Position") position_ = DescInt(value);
    else if (name == "Wrap") Wrap = DescBool(value);
    else if (name == "ArrowKeys") ArrowKeys = DescBool(value);
    else if (name == "Associate") SetAssociate(dynamic_cast<TEdit*>(Owner() != nullptr ? Owner()->FindComponent(value) : nullptr));
    else return TWinControl::SetProperty(name, value);
    return true;
}

// Panels with lowered borders on the button face; the last one runs to the right edge.
class StatusBarWidget : public QWidget {
public:
    explicit StatusBarWidget(TStatusBar* owner) : owner_(owner) {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Face());
        p.setPen(Qt::black);
        p.setFont(FontThatFits());
        int x = 0;
        for (std::size_t i = 0; i < owner_->panels_.size(); ++i) {
            const bool last = i + 1 == owner_->panels_.size();
            const int w = last ? width() - x : owner_->panels_[i].Width;
            const QRect r(x, 2, w - 2, height() - 2);
            Edge(p, r.adjusted(0, 0, -1, -1), true);
            // Inside the bevel, whatever the desktop's font: centred where it fits, else with its
            // descenders kept off the lower edge and the tops of tall letters cut instead.
            const QRect inner = r.adjusted(3, 1, -2, -2);
            const QFontMetrics m = p.fontMetrics();
            const int baseline = std::min(inner.top() + (inner.height() - m.height()) / 2 + m.ascent(), inner.bottom() - m.descent() + 1);
            p.save();
            p.setClipRect(inner);
            p.setPen(FaceText());
            p.drawText(inner.left(), baseline, ToQString(owner_->panels_[i].Text));
            p.restore();
            x += w;
        }
    }

private:
    // The panel's height is fixed by the window's layout: a desktop font taller than its inside
    // is drawn smaller, at the largest size whose lines fit, so that no letter loses its top or
    // its descenders. Worked out again only when the font or the height changes.
    const QFont& FontThatFits() {
        const int inside = height() - 5;  // the panels' bevels and margins
        if (fittedFrom_ == font() && fittedInside_ == inside) return fitted_;
        fittedFrom_ = fitted_ = font();
        fittedInside_ = inside;
        for (int pixels = QFontInfo(font()).pixelSize(); pixels > 1 && QFontMetrics(fitted_).height() > inside;)
            fitted_.setPixelSize(--pixels);
        return fitted_;
    }

    TStatusBar* owner_;
    QFont fittedFrom_, fitted_;
    int fittedInside_ = -1;
};

TStatusBar::TStatusBar(TForm* owner) : TWinControl(owner, new StatusBarWidget(this)) {
    SetProperty("TabStop", "False");
    // Not the window's face: the desktop's general font as the toolkit has it, which menus use
    // too, taken over from the window and so following the desktop when its font changes.
    Widget()->setFont(QFont());
}

void TStatusBar::SetPanelText(std::size_t index, const AnsiString& text) {
    panels_.at(index).Text = text;
    Widget()->update();
}

bool TStatusBar::SetProperty(const std::string& name, const std::string& value) {
    // Panels are described as "width:text|width:text".
    if (name == "Panels") {
        panels_.clear();
        for (const auto& item : DescList(value)) {
            const std::size_t colon = item.find(':');
            panels_.push_back({Owner() != nullptr ? Owner()->Scale(DescInt(item.substr(0, colon))) : DescInt(item.substr(0, colon)),
                               colon == std::string::npos ? std::string() : item.substr(colon + 1)});
        }
        Widget()->update();
    } else if (name == "Align") {  // alBottom: the description places it along the bottom edge
    } else return TWinControl::SetProperty(name, value);
    return true;
}

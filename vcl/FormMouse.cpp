// SPDX-License-Identifier: MIT
// The mouse on a form: which graphic control an event goes to, the capture a left press takes,
// clicks, popup menus on the right button, and the cursor shape.
#include "Forms.h"

#include "FormWidget.h"

void TForm::SetCursor(TCursor cursor) { cursor_ = cursor; }

TGraphicControl* TForm::GraphicAt(int x, int y) const {
    for (auto it = graphics_.rbegin(); it != graphics_.rend(); ++it)
        if ((*it)->Visible() && (*it)->BoundsRect().Contains(x, y)) return *it;
    return nullptr;
}

namespace {
Qt::CursorShape ToQtCursor(TCursor c) {
    switch (c) {
        case crCross: return Qt::CrossCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        case crIBeam: return Qt::IBeamCursor;
        default: return Qt::ArrowCursor;
    }
}
}  // namespace

void TForm::UpdateCursor(int x, int y) {
    TControl* over = Mouse->Capture() != nullptr ? Mouse->Capture() : GraphicAt(x, y);
    const TCursor c = over != nullptr && over->Cursor() != crDefault ? over->Cursor() : cursor_;
    if (widget_->cursor().shape() != ToQtCursor(c)) widget_->setCursor(ToQtCursor(c));
}

void TForm::CursorChanged(TControl*) { UpdateCursor(lastMouse_.x(), lastMouse_.y()); }

void TForm::MouseEvent(MouseEventKind kind, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
                       Qt::KeyboardModifiers mods) {
    int bits = 0;
    if (buttons & Qt::LeftButton) bits |= ssLeft;
    if (buttons & Qt::RightButton) bits |= ssRight;
    if (buttons & Qt::MiddleButton) bits |= ssMiddle;
    if (mods & Qt::ShiftModifier) bits |= ssShift;
    if (mods & Qt::ControlModifier) bits |= ssCtrl;
    if (mods & Qt::AltModifier) bits |= ssAlt;
    const TShiftState shift(bits);
    lastMouse_ = QPoint(x, y);

    // A left press on the window's own background captures the mouse for the window: until the
    // release, moves go to the window's handler, also over a graphic control.
    if (selfCaptured_ && Mouse->Capture() != nullptr) selfCaptured_ = false;
    TControl* target = Mouse->Capture();
    if (target == nullptr && !selfCaptured_) target = GraphicAt(x, y);
    const bool inside = x >= 0 && y >= 0 && x < clientWidth_ && y < clientHeight_;

    if (kind == MouseEventKind::Press) {
        if (button == Qt::LeftButton) {
            if (target != nullptr) Mouse->SetCapture(target);
            else selfCaptured_ = inside;
        }
        // A control's popup menu opens on the release of the right button over the control
        // the button went down on, as the platform's context menus do.
        if (button == Qt::RightButton) rightPressedOn_ = target != nullptr && target->PopupMenu() != nullptr ? target : nullptr;
        return;
    }
    if (kind == MouseEventKind::Release) {
        if (button == Qt::RightButton) {
            TControl* pressedOn = rightPressedOn_;
            rightPressedOn_ = nullptr;
            if (pressedOn != nullptr && GraphicAt(x, y) == pressedOn) {
                const QPoint global = widget_->mapToGlobal(QPoint(x, y));
                pressedOn->PopupMenu()->Popup(global.x(), global.y());
            }
            return;
        }
        if (button != Qt::LeftButton) return;
        selfCaptured_ = false;
        auto* pressed = dynamic_cast<TGraphicControl*>(Mouse->Capture());
        Mouse->SetCapture(nullptr);
        // A click: pressed and released on the same graphic control.
        if (pressed != nullptr && pressed->OnClick && pressed->BoundsRect().Contains(x, y)) {
            const auto handler = pressed->OnClick;
            Dispatch([&] { handler(pressed); });
        }
        return;
    }
    UpdateCursor(x, y);
    if (target != nullptr) {
        if (target->OnMouseMove) {
            const auto handler = target->OnMouseMove;
            Dispatch([&] { handler(target, shift, x - target->Left(), y - target->Top()); });
        }
    } else if ((inside || selfCaptured_) && OnMouseMove) {
        const auto handler = OnMouseMove;
        Dispatch([&] { handler(this, shift, x, y); });
    }
}

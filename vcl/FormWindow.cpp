// SPDX-License-Identifier: MIT
// A form's window on the desktop: its bounds, its kind (owned, tool window, stay-on-top), the
// centring on the screen, showing, hiding and activation.
#include "Forms.h"

#include "ClientSurface.h"
#include "DesktopWindows.h"
#include "FormWidget.h"
#include "QtText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

void TForm::SetClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    widget_->setFixedSize(std::max(width, 0), std::max(height, 0));
    surface_->Resize(QSize(width, height));
    Invalidate();
}

int TForm::Left() const { return widget_->frameGeometry().left(); }
int TForm::Top() const { return widget_->frameGeometry().top(); }
int TForm::Width() const { return widget_->frameGeometry().width(); }
int TForm::Height() const { return widget_->frameGeometry().height(); }
void TForm::MoveTo(int left, int top) { widget_->move(left, top); }

// The window manager's side of the form: a caption with only the close box, a fixed size (the
// size hints say so), no task-bar entry for a secondary form, and stay-on-top while the program
// is active.
void TForm::ApplyWindowKind() {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    flags |= (toolWindow_ && owner_ != nullptr) ? Qt::Tool : Qt::Window;
    // The kind is set once: new flags make the toolkit build a new native window, which a window
    // manager places anew. Stay-on-top is a state of the window it has.
    const Qt::WindowFlags now = widget_->windowFlags();
    if ((now & ~Qt::WindowStaysOnTopHint) != flags) widget_->setWindowFlags(flags | (now & Qt::WindowStaysOnTopHint));
    if (stayOnTop_) desktop_windows::KeepOnTop(widget_, QGuiApplication::applicationState() == Qt::ApplicationActive);
    if (owner_ != nullptr) {
        widget_->winId();  // the native window, to name its owner
        owner_->widget_->winId();
        widget_->windowHandle()->setTransientParent(owner_->widget_->windowHandle());
    }
}

// Minimising, however it is asked for (a caption button, a task bar, a pager, a key of the
// window manager): the owned windows go with their owner, hidden, not closed, and come back when
// it does. A window manager may also minimise an owned window alone, whatever its hints say
// (openbox keeps the button for the info window), or before its owner: the owner is then
// minimised too, so that the owner's task-bar entry brings both back and nothing is stranded.
void TForm::Minimised() {
    if (owner_ == nullptr) {
        for (TForm* f : owned_)
            if (f->widget_->isVisible()) f->GoWithOwner();
        return;
    }
    GoWithOwner();
    if (!owner_->widget_->isMinimized()) owner_->widget_->showMinimized();
}

void TForm::GoWithOwner() {
    goneWithOwner_ = true;
    widget_->hide();
    widget_->overrideWindowState(widget_->windowState() & ~Qt::WindowMinimized);
}

void TForm::Restored() {
    for (TForm* f : owned_)
        if (std::exchange(f->goneWithOwner_, false)) f->Show();
}

void TForm::ApplicationActivated(bool active) {
    if (!stayOnTop_ || !widget_->isVisible() || widget_->windowHandle() == nullptr) return;
    // A window manager keeps an owned window above its owner, so without the flag it sits
    // directly above the main window.
    desktop_windows::KeepOnTop(widget_, active);
    if (toolWindow_) desktop_windows::OfferMoveAndCloseOnly(widget_, false, owner_ == nullptr);
}

namespace {
// The frame round a window as the toolkit knows it.
QMargins KnownFrame(const QWidget* w) {
    const QRect f = w->frameGeometry(), g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}
}  // namespace

// The outer size is the client's and the frame's, as the window manager names the frame: the
// toolkit does not learn every window manager's frame (fluxbox's round the info window), and
// places the window by the part it knows.
void TForm::CentreOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    const QMargins known = KnownFrame(widget_);
    const QMargins frame = desktop_windows::FrameExtents(widget_).value_or(known);
    centredOuter_ = widget_->size().grownBy(frame);
    const int left = std::max(area.left() + (area.width() - centredOuter_.width()) / 2, 0);
    const int top = std::max(area.top() + (area.height() - centredOuter_.height()) / 2, 0);
    MoveTo(left + frame.left() - known.left(), top + frame.top() - known.top());
}

void TForm::FrameChanged() {
    if (!centring_ || !widget_->isVisible()) return;
    const QMargins frame = desktop_windows::FrameExtents(widget_).value_or(KnownFrame(widget_));
    if (widget_->size().grownBy(frame) != centredOuter_) CentreOnScreen();
}

void TForm::Show() {
    const bool centre = !shownOnce_ && position_ == poScreenCenter;
    if (!widget_->isVisible()) {
        ApplyWindowKind();
        // A window hidden while minimised is shown again in its normal state, not minimised.
        if (QWindow* native = widget_->windowHandle()) native->setWindowStates(native->windowStates() & ~Qt::WindowMinimized);
    }
    // Centred by the outer size, frame included. A window manager reports the frame once it has
    // taken the window, so the centring follows the frame until it is known.
    if (centre) {
        CentreOnScreen();
        centring_ = true;
        // The frame may arrive without an event that reaches the form (fluxbox only names its
        // extents): it is looked for again a few times while the window settles.
        for (int ms : {50, 150, 300, 600, 1000, 2000}) QTimer::singleShot(ms, widget_, [this] { FrameChanged(); });
    }
    shownOnce_ = true;
    // Task bars and a minimised window show the icon name: the application's title, whatever
    // the caption says.
    if (owner_ == nullptr && Application != nullptr) desktop_windows::SetIconName(widget_, ToQString(Application->Title()));
    widget_->show();
    if (toolWindow_) desktop_windows::OfferMoveAndCloseOnly(widget_, false, owner_ == nullptr);
    // Asked again of the window manager now that the window is shown: fluxbox reads no state a
    // window carries when it takes it.
    if (stayOnTop_) desktop_windows::KeepOnTop(widget_, QGuiApplication::applicationState() == Qt::ApplicationActive);
    FrameChanged();
}

void TForm::Hide() { widget_->hide(); }
void TForm::Close() { widget_->close(); }
void TForm::BringToFront() {
    // A window manager may minimise a window whatever its hints say; the front is where it is
    // shown again.
    if (widget_->isMinimized()) {
        widget_->overrideWindowState(widget_->windowState() & ~Qt::WindowMinimized);
        widget_->show();
    }
    if (desktop_windows::Deiconify(widget_)) return;
    widget_->raise();
    desktop_windows::Activate(widget_);
}
bool TForm::Showing() const { return widget_->isVisible(); }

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
    if (stayOnTop_ && QGuiApplication::applicationState() == Qt::ApplicationActive) flags |= Qt::WindowStaysOnTopHint;
    if (widget_->windowFlags() != flags) widget_->setWindowFlags(flags);
    if (owner_ != nullptr) {
        widget_->winId();  // the native window, to name its owner
        owner_->widget_->winId();
        widget_->windowHandle()->setTransientParent(owner_->widget_->windowHandle());
    }
}

// A window manager may minimise an owned window that offers no minimising (openbox keeps the
// button for the info window) and its owner with it, and without a task bar nothing would bring
// either back. Minimising it closes it, as its close box does, and the owner comes back by
// itself. The window manager minimises the owner first also where the user minimised the owner,
// whose owned window then only follows: which of the two the user minimised is the one that was
// active.
void TForm::Minimised() {
    if (owner_ == nullptr || desktop_windows::LastActive() != widget_) return;
    QWidget* owner = owner_->widget_;
    widget_->hide();
    widget_->overrideWindowState(widget_->windowState() & ~Qt::WindowMinimized);
    if (OnClosed) OnClosed();
    for (int ms : {0, 100, 300, 700}) QTimer::singleShot(ms, owner, [owner] { desktop_windows::Deiconify(owner); });
}

void TForm::ApplicationActivated(bool active) {
    if (!stayOnTop_ || !widget_->isVisible() || widget_->windowHandle() == nullptr) return;
    // A window manager keeps an owned window above its owner, so without the flag it sits
    // directly above the main window.
    desktop_windows::KeepOnTop(widget_, active);
    if (toolWindow_) desktop_windows::OfferMoveAndCloseOnly(widget_);
}

void TForm::CentreOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    centredOuter_ = widget_->frameGeometry().size();
    MoveTo(std::max(area.left() + (area.width() - centredOuter_.width()) / 2, 0),
           std::max(area.top() + (area.height() - centredOuter_.height()) / 2, 0));
}

void TForm::FrameChanged() {
    if (centring_ && widget_->isVisible() && widget_->frameGeometry().size() != centredOuter_) CentreOnScreen();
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
    }
    shownOnce_ = true;
    // Task bars and a minimised window show the icon name: the application's title, whatever
    // the caption says.
    if (owner_ == nullptr && Application != nullptr) desktop_windows::SetIconName(widget_, ToQString(Application->Title()));
    widget_->show();
    if (toolWindow_) desktop_windows::OfferMoveAndCloseOnly(widget_);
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

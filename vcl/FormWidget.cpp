// SPDX-License-Identifier: MIT
#include "FormWidget.h"

#include "DesktopWindows.h"
#include "Forms.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <utility>

FormWidget::FormWidget(TForm* form) : form_(form) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    desktop_windows::CloseWithAltF4(this);
}

void FormWidget::paintEvent(QPaintEvent* e) {
    form_->FrameChanged();  // the window manager's frame may have arrived since the last move
    const NoModalLoopHere painting;
    QPainter p(this);
    // Only the parts that need it: the whole screen image is copied otherwise, which at
    // device pixel ratios above 1 costs more than everything else a move does.
    const QImage& shown = form_->ScreenImage();
    const qreal ratio = shown.devicePixelRatio();
    for (const QRect& r : e->region())
        p.drawImage(QPointF(r.topLeft()), shown, QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
}

void FormWidget::mousePressEvent(QMouseEvent* e) {
    releaseForwarded_ = false;
    Forward(MouseEventKind::Press, e);
}

void FormWidget::mouseMoveEvent(QMouseEvent* e) { Forward(MouseEventKind::Move, e); }

void FormWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (!std::exchange(releaseForwarded_, false)) Forward(MouseEventKind::Release, e);
}

void FormWidget::closeEvent(QCloseEvent* e) {
    e->accept();
    // An owned window that closes while active hands the activation to its owner.
    if (isActiveWindow() && form_->owner_ != nullptr && form_->owner_->widget_->isVisible())
        desktop_windows::Activate(form_->owner_->widget_);
    if (form_->OnClosed) form_->OnClosed();
}

void FormWidget::showEvent(QShowEvent*) {
    if (windowHandle() != nullptr && !watchingWindow_) {
        windowHandle()->installEventFilter(this);
        watchingWindow_ = true;
    }
}

// A drag that began on the client surface goes on until the left button is released, also
// when a modal box came up and went meanwhile. The toolkit forgets where such a drag began
// once a modal window has been shown and then drops every move with the button held: the
// window's own events are taken here first, so that the form sees each one, as it would
// have without the box.
bool FormWidget::eventFilter(QObject* watched, QEvent* e) {
    // Closing an owned window (its close box, Alt+F4, close()) hides it. The toolkit would
    // destroy its native window as well and make a new one at the next showing, which a window
    // manager places anew (icewm by its frame's offset, every time): the form keeps one window
    // for its whole life.
    // (A window already hidden closes as usual: the toolkit closes every window as the program
    // ends, and asks again until each one has.)
    if (watched == windowHandle() && e->type() == QEvent::Close && form_->owner_ != nullptr && isVisible()) {
        QCloseEvent closing;
        closeEvent(&closing);
        hide();
        return true;
    }
    if (watched != windowHandle() || !leftHeld_) return QWidget::eventFilter(watched, e);
    if (e->type() != QEvent::MouseMove && e->type() != QEvent::MouseButtonRelease) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    if (!(m->buttons() & Qt::LeftButton) && m->type() == QEvent::MouseMove) {
        leftHeld_ = false;  // released while a box had the mouse: the drag is over
        return false;
    }
    if (QWidget::mouseGrabber() != nullptr && QWidget::mouseGrabber() != this) return false;
    if (m->type() == QEvent::MouseMove) {
        Forward(MouseEventKind::Move, m);
        return true;
    }
    // The release goes on to the toolkit as well: it remembers the widget a button went down
    // on until the release, and sends every move to that widget meanwhile, over any window.
    Forward(MouseEventKind::Release, m);
    releaseForwarded_ = true;
    return false;
}

void FormWidget::moveEvent(QMoveEvent*) { form_->FrameChanged(); }
void FormWidget::resizeEvent(QResizeEvent*) { form_->FrameChanged(); }
void FormWidget::hideEvent(QHideEvent*) { form_->centring_ = false; }

// A user move ends the centring: nothing may pull the window back.
bool FormWidget::event(QEvent* e) {
    if (e->type() == QEvent::NonClientAreaMouseButtonPress) form_->centring_ = false;
    if (e->type() == QEvent::WindowStateChange) {
        const bool was = static_cast<QWindowStateChangeEvent*>(e)->oldState().testFlag(Qt::WindowMinimized);
        if (isMinimized() && !was) form_->Minimised();
        if (!isMinimized() && was && isVisible()) form_->Restored();
    }
    return QWidget::event(e);
}

void FormWidget::Forward(MouseEventKind kind, QMouseEvent* e) {
    if (kind == MouseEventKind::Press && e->button() == Qt::LeftButton) leftHeld_ = true;
    if (kind == MouseEventKind::Release && e->button() == Qt::LeftButton) leftHeld_ = false;
    const QPoint p = e->position().toPoint();
    form_->MouseEvent(kind, p.x(), p.y(), e->button(), e->buttons(), e->modifiers());
}

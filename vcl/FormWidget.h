// SPDX-License-Identifier: MIT
#pragma once
// The form's client area on screen: a top-level window that shows the client surface and passes
// the mouse and the window manager's news on to its form.
#include <QWidget>

class TForm;
class QMouseEvent;
enum class MouseEventKind;

class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm* form);
    TForm* Form() const { return form_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool event(QEvent* e) override;

private:
    void Forward(MouseEventKind kind, QMouseEvent* e);
    TForm* form_;
    bool watchingWindow_ = false;
    bool leftHeld_ = false;          // the left button went down on the client surface and is not yet up
    bool releaseForwarded_ = false;  // the form has seen the release that is on its way
};

// SPDX-License-Identifier: MIT
#pragma once
// What the desktop's window system knows about windows and what the framework asks of it: which
// other windows lie above one of ours, the functions the window manager may offer for a window,
// which window is active and above the others. On X11 this asks the server; elsewhere it knows
// nothing and says so, and the toolkit does what it can.
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace desktop_windows {

// Whether a mapped top-level window lies above `window` in the stacking order and over the
// screen point `global`. The order is read from the server once and kept until an event says it
// changed (a window mapped, unmapped, moved, restacked or destroyed), so asking per mouse move
// costs no round trip while nothing changes. False where the window system cannot tell.
bool CoveredByOtherWindow(const QWidget* window, QPoint global);

// Whether the window system tells where windows are on screen: not on Wayland, where the
// compositor places windows and keeps their positions to itself.
bool WindowPositionsKnown();

// How often the stacking order has been read from the server.
long StackingReads();

// A window of fixed size that may be moved and closed, nothing else: caption, border and the
// close box; no resizing (unless `resizable`), minimising or maximising, and no icon unless
// `icon` (a main window's).
void OfferMoveAndCloseOnly(QWidget* window, bool resizable = false, bool icon = false);

// A box or dialog as a secondary window of the window it was opened from: transient for it, and
// with the caption of OfferMoveAndCloseOnly, from each showing on.
void OpenAsSecondaryWindow(QWidget* window, bool resizable = false);

// Gives the activation and the keyboard focus back, when it ends, to the window the modal window
// was opened from (the one the user last pressed a key or button in) and to the widget that had
// the focus there: around a modal window, whose owner gets them back also where no window manager
// hands them on.
class ActivationKept {
public:
    ActivationKept();
    ~ActivationKept();
    ActivationKept(const ActivationKept&) = delete;
    ActivationKept& operator=(const ActivationKept&) = delete;

private:
    QPointer<QWidget> active_;
    QPointer<QWidget> focus_;
};

// Starts following which window the user presses keys and buttons in, for ActivationKept.
void FollowTheUsersInput();

// Keeps a modal window above every window of the program, stay-on-top ones included, while the
// program is active (and among the others while it is not).
void KeepAboveWhileActive(QWidget* window);

// Alt+F4 closes the window also where no window manager takes the key; where one does, the key
// never arrives and its close request does the same.
void CloseWithAltF4(QWidget* window);

// Keeps a window above all others or lets it go back among them, without hiding it and on the
// native window it has: asked of the window manager for a window shown, carried by the window
// for its next showing otherwise.
void KeepOnTop(QWidget* window, bool above);

// Whether the window manager has minimised (iconified) the window; false where the window system
// cannot tell.
bool Minimised(QWidget* window);

// The frame the window manager put round a window as it names it (_NET_FRAME_EXTENTS); none
// where it names none.
std::optional<QMargins> FrameExtents(QWidget* window);

// Shows a window that the window manager has minimised (iconified) again and asks for it to be
// activated; false when the window was not minimised, or the window system cannot tell.
bool Deiconify(QWidget* window);

// Makes `window` the active window, with the keyboard focus: through the window manager where
// one runs, as an application asks it (the toolkit goes past it where a window owned by
// `window` has the focus), otherwise by giving it the focus. Asked every time, also when the
// toolkit counts the window active already: what it counts lags behind requests on their way (a
// click's, say). Where the window system is not X11 the toolkit asks.
void Activate(QWidget* window);

// The name task bars and a minimised window show, for window managers that read the newer
// property and for those that read the older one (as Latin-1 text).
void SetIconName(QWidget* window, const QString& name);

}  // namespace desktop_windows

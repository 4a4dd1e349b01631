// SPDX-License-Identifier: MIT
#include "DesktopWindows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace desktop_windows {
namespace {

// Talks to the X server directly for what the toolkit does not offer: which windows lie above
// ours, activation, window manager hints, icon state and icon name. Each such call starts from
// this connection, which is null without an application or on a platform other than xcb; callers
// then fall back to Qt, do nothing or return a neutral answer. Stacking answers are cached per
// window and dropped by a native event filter when the server reports a change. Changes are
// flushed explicitly, as xcb only buffers requests.
xcb_connection_t* Connection() {
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// xcb replies are allocated with malloc and belong to the caller, so they are released with free.
// A failed request gives a null pointer, which the callers test.
template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply* reply) {
    return {reply, &std::free};
}

// The stacking order as last read: for each of our top-level windows, the rectangles of the
// mapped windows above it. Cleared by every event that changes the order or a place.
class Stacking : public QAbstractNativeEventFilter {
public:
    explicit Stacking(xcb_connection_t* c) : c_(c) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // Hear of every change among the root's children, in addition to what the toolkit selected.
        auto attributes = Owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr));
        // Setting the event mask replaces this client's earlier one on the root, so the bits
        // already selected are kept; otherwise the toolkit would stop receiving its own root
        // events.
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        qGuiApp->installNativeEventFilter(this);
    }

    // Only observes: it returns false on every path, so the toolkit still handles the event.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        // The top bit marks an event sent by another client. Masking it treats both forms alike:
        // 150 becomes 22, a configure notice.
        switch (static_cast<xcb_generic_event_t*>(message)->response_type & 0x7F) {
            case XCB_CONFIGURE_NOTIFY:
            case XCB_MAP_NOTIFY:
            case XCB_UNMAP_NOTIFY:
            case XCB_DESTROY_NOTIFY:
            case XCB_CIRCULATE_NOTIFY:
            case XCB_REPARENT_NOTIFY:
            case XCB_GRAVITY_NOTIFY:
                // One window's move can alter the list of any of ours, so the whole cache goes.
                above_.clear();
                break;
            default:
                break;
        }
        return false;
    }

    // The reference points into the cache and lasts only until the next clearing event, so use it
    // at once and do not store it.
    const std::vector<QRect>& Above(xcb_window_t window) {
        const auto known = above_.find(window);
        if (known != above_.end()) return known->second;
        ++reads_;
        return above_[window] = Read(window);
    }

    long Reads() const { return reads_; }

private:
    std::vector<QRect> Read(xcb_window_t window) {
        std::vector<QRect> rects;
        // The child of the root that holds the window: its frame under a window manager.
        xcb_window_t top = window;
        // Climbs parent by parent until the next one is the root. A window inside a frame ends
        // with the frame as top, since only the root's direct children appear in its stacking
        // list. The bound of 16 limits the server round trips.
        for (int depth = 0; depth < 16; ++depth) {
            auto tree = Owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, top), nullptr));
            if (!tree) return rects;
            if (tree->parent == tree->root || tree->parent == XCB_NONE) break;
            top = tree->parent;
        }
        auto tree = Owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
        if (!tree) return rects;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        int index = 0;
        while (index < count && children[index] != top) ++index;
        // Bottom to top: everything after ours lies above it. All requests first, then the replies.
        std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> asked;
        // With children A, ours, B, C the index is 1, and B and C are asked. If ours is not found,
        // index equals count and nothing is asked.
        for (int i = index + 1; i < count; ++i)
            asked.emplace_back(xcb_get_window_attributes(c_, children[i]), xcb_get_geometry(c_, children[i]));
        for (const auto& [attributesCookie, geometryCookie] : asked) {
            auto attributes = Owned(xcb_get_window_attributes_reply(c_, attributesCookie, nullptr));
            auto geometry = Owned(xcb_get_geometry_reply(c_, geometryCookie, nullptr));
            // A window may be destroyed between the tree query and these replies; it is then left
            // out.
            if (!attributes || !geometry) continue;
            // Unmapped and input-only windows hide nothing on the screen.
            if (attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) continue;
            const int border = geometry->border_width;
            // The position is the outer corner, but the size excludes the border: width 100 with
            // border 2 covers 104.
            rects.emplace_back(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        }
        return rects;
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
    std::map<xcb_window_t, std::vector<QRect>> above_;
    long reads_ = 0;
};

Stacking* TheStacking() {
    xcb_connection_t* c = Connection();
    if (c == nullptr) return nullptr;
    // Built at the first call that has a connection, then kept, so the event filter is installed
    // only once.
    static Stacking stacking(c);
    return &stacking;
}

}  // namespace

bool CoveredByOtherWindow(const QWidget* window, QPoint global) {
    // The created test must precede winId(), which would otherwise create a native window just to
    // answer the question.
    if (window == nullptr || !window->isVisible() || !window->testAttribute(Qt::WA_WState_Created)) return false;
    Stacking* stacking = TheStacking();
    if (stacking == nullptr) return false;
    for (const QRect& r : stacking->Above(static_cast<xcb_window_t>(window->winId())))
        if (r.contains(global)) return true;
    return false;
}

// Wayland does not tell clients where their windows are on the screen; with no application object
// the answer is true.
bool WindowPositionsKnown() {
    return qGuiApp == nullptr || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Counts actual queries to the server; answers from the cache do not add to it.
long StackingReads() {
    Stacking* stacking = TheStacking();
    return stacking != nullptr ? stacking->Reads() : 0;
}

void OfferMoveAndCloseOnly(QWidget* window, bool resizable, bool icon) {
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == nullptr) return;
    // The Motif hints: functions and decorations, each marked as given. A tool window shows no
    // icon in its caption: the window menu's button is the icon where a window manager draws one.
    enum : uint32_t { kFunctions = 1, kDecorations = 2 };
    enum : uint32_t { kFuncResize = 2, kFuncMove = 4, kFuncClose = 32 };
    enum : uint32_t { kDecorBorder = 2, kDecorResizeHandle = 4, kDecorTitle = 8, kDecorMenu = 16 };
    const uint32_t hints[5] = {kFunctions | kDecorations, kFuncMove | kFuncClose | (resizable ? kFuncResize : 0u),
                               kDecorBorder | kDecorTitle | (resizable ? kDecorResizeHandle : 0u) | (icon ? kDecorMenu : 0u), 0, 0};
    auto atom = Owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 15, "_MOTIF_WM_HINTS"), nullptr));
    if (!atom) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom->atom, atom->atom, 32, 5, hints);
    xcb_flush(c);
}

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto reply = Owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// A window property that names one window, or none.
xcb_window_t WindowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name) {
    auto reply = Owned(xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // The type and length are checked before the value is read, as an absent property still yields
    // a reply, with no data in it.
    if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) < 4) return XCB_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// Whether a window manager runs that takes activation requests: the root names its check
// window, and that window names itself (a window manager that ended leaves the root's entry).
bool WindowManagerRuns(xcb_connection_t* c) {
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_NONE) return false;
    const xcb_window_t child = WindowProperty(c, Root(c), check);
    return child != XCB_NONE && WindowProperty(c, child, check) == child;
}

// A request about window `w` to the window manager: a client message of `type` to the root.
void AskWindowManager(xcb_connection_t* c, xcb_window_t w, const char* type, std::array<uint32_t, 5> data) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = Atom(c, type);
    std::copy(data.begin(), data.end(), e.data.data32);
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
}

// Asks the window manager to activate `w`, as an application does (EWMH), naming the window of
// ours that is active now.
void RequestActivation(xcb_connection_t* c, xcb_window_t w, xcb_window_t activeNow) {
    AskWindowManager(c, w, "_NET_ACTIVE_WINDOW", {1, XCB_CURRENT_TIME, activeNow});  // 1: from an application
}

// Whether the window manager keeps layers the older way (_WIN_LAYER of the GNOME hints, as
// icewm and fluxbox do) and says so on the root.
bool KeepsWinLayers(xcb_connection_t* c) {
    const xcb_atom_t protocols = Atom(c, "_WIN_PROTOCOLS"), layer = Atom(c, "_WIN_LAYER");
    if (protocols == XCB_NONE || layer == XCB_NONE) return false;
    auto list = Owned(xcb_get_property_reply(c, xcb_get_property(c, 0, Root(c), protocols, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!list || list->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
    const int n = xcb_get_property_value_length(list.get()) / 4;
    return std::find(atoms, atoms + n, layer) != atoms + n;
}

// Asks for a layer of the GNOME hints: 6 above ordinary windows, 4 among them.
void RequestWinLayer(xcb_connection_t* c, xcb_window_t w, bool above) {
    AskWindowManager(c, w, "_WIN_LAYER", {above ? 6u : 4u, XCB_CURRENT_TIME});
}

}  // namespace

namespace {

QPointer<QWidget> lastInput;   // the window the user last pressed a key or a button in, menus aside
QPointer<QWidget> handedBack;  // the window a modal window last gave the activation back to

bool Usable(const QWidget* w) { return w != nullptr && w->isVisible() && w->windowType() != Qt::Popup; }

class InputWatch : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) {
            if (auto* w = qobject_cast<QWidget*>(receiver); w != nullptr && Usable(w->window())) lastInput = w->window();
        }
        return false;
    }
};

// The window a modal window coming up now was opened from. The toolkit's active window lags
// behind activation requests on their way (a click on another of our windows, a move over the
// picture), so the user's last press says it better; where that window has gone (a dialog just
// closed), the one the dialog gave the activation back to.
QWidget* OpenedFrom() {
    if (Usable(lastInput)) return lastInput;
    if (Usable(handedBack)) return handedBack;
    return QApplication::activeWindow();
}

}  // namespace

void FollowTheUsersInput() {
    static InputWatch* watch = [] {
        auto* w = new InputWatch;
        qApp->installEventFilter(w);
        return w;
    }();
    (void)watch;
}

ActivationKept::ActivationKept() : active_(OpenedFrom()) {
    focus_ = active_ != nullptr ? active_->focusWidget() : QApplication::focusWidget();
}

ActivationKept::~ActivationKept() {
    if (active_ != nullptr) {
        handedBack = active_;
        Activate(active_);
    }
    if (focus_ != nullptr) focus_->setFocus(Qt::OtherFocusReason);
}

namespace {
// Runs `shown` each time `window` is shown, as the toolkit sends the window its show event: after
// the toolkit has written its own hints, before the window manager takes the window.
void OnEachShowing(QWidget* window, std::function<void(QWidget*)> shown) {
    class Watch : public QObject {
    public:
        Watch(QWidget* w, std::function<void(QWidget*)> f) : QObject(w), shown_(std::move(f)) { w->installEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::Show) shown_(static_cast<QWidget*>(watched));
            return false;
        }

    private:
        std::function<void(QWidget*)> shown_;
    };
    if (window != nullptr) new Watch(window, std::move(shown));
}
}  // namespace

void OpenAsSecondaryWindow(QWidget* window, bool resizable) {
    OnEachShowing(window, [resizable](QWidget* w) {
        QWidget* from = OpenedFrom();
        if (from != nullptr && from->window() != w && from->window()->windowHandle() != nullptr && w->windowHandle() != nullptr)
            w->windowHandle()->setTransientParent(from->window()->windowHandle());
        OfferMoveAndCloseOnly(w, resizable);
    });
}

void KeepAboveWhileActive(QWidget* window) {
    KeepOnTop(window, QGuiApplication::applicationState() == Qt::ApplicationActive);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, window,
                     [window](Qt::ApplicationState state) { KeepOnTop(window, state == Qt::ApplicationActive); });
    // Asked again once the window is shown: fluxbox reads no state a window carries when it
    // takes it.
    OnEachShowing(window, [](QWidget* w) {
        QTimer::singleShot(0, w, [w] { KeepOnTop(w, QGuiApplication::applicationState() == Qt::ApplicationActive); });
    });
}

void CloseWithAltF4(QWidget* window) {
    // The shortcut is a child of the window and goes with it. It calls close(), so the window's
    // own close handling still runs.
    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), window);
    altF4->setContext(Qt::WindowShortcut);
    QObject::connect(altF4, &QShortcut::activated, window, &QWidget::close);
}

void KeepOnTop(QWidget* window, bool above) {
    if (window == nullptr) return;
    xcb_connection_t* c = Connection();
    if (c == nullptr) {
        // Another platform: the toolkit's flag is all there is.
        if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == above) return;
        Qt::WindowFlags flags = window->windowFlags();
        flags.setFlag(Qt::WindowStaysOnTopHint, above);
        if (window->windowHandle() == nullptr) window->setWindowFlags(flags);
        else window->windowHandle()->setFlags(flags);
        return;
    }
    // On X the state is asked of the window manager directly (EWMH), never through the
    // toolkit's flag: every change of that flag makes the toolkit build a new native window at
    // the next showing, which a window manager places anew (icewm by its frame's offset).
    const auto w = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE"), aboveAtom = Atom(c, "_NET_WM_STATE_ABOVE");
    const bool layers = WindowManagerRuns(c) && KeepsWinLayers(c);
    if (window->isVisible()) {
        AskWindowManager(c, w, "_NET_WM_STATE", {above ? 1u : 0u, aboveAtom, 0, 1});  // add or remove; from an application
        // icewm takes the state's "above" but not its removal, and keeps the window in its
        // layer above other programs: where the window manager keeps layers, the layer is asked
        // for too.
        if (layers) RequestWinLayer(c, w, above);
    } else {
        // A window not shown carries the state itself, which the window manager reads when it
        // takes the window; the toolkit adds its own states to it as it shows the window.
        std::vector<xcb_atom_t> atoms;
        if (auto now = Owned(xcb_get_property_reply(c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 64), nullptr));
            now && now->format == 32) {
            const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(now.get()));
            atoms.assign(a, a + xcb_get_property_value_length(now.get()) / 4);
        }
        atoms.erase(std::remove(atoms.begin(), atoms.end(), aboveAtom), atoms.end());
        if (above) atoms.push_back(aboveAtom);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()), atoms.data());
        if (layers) {
            const uint32_t layer = above ? 6 : 4;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "_WIN_LAYER"), XCB_ATOM_CARDINAL, 32, 1, &layer);
        }
    }
    xcb_flush(c);
}

std::optional<QMargins> FrameExtents(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == nullptr || window->windowHandle() == nullptr) return std::nullopt;
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    if (extents == XCB_NONE) return std::nullopt;
    auto value = Owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()), extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!value || value->format != 32 || xcb_get_property_value_length(value.get()) != 16) return std::nullopt;
    const auto* n = static_cast<const uint32_t*>(xcb_get_property_value(value.get()));
    const auto side = [](uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, 1024)); };
    return QMargins(side(n[0]), side(n[2]), side(n[1]), side(n[3]));  // left, right, top, bottom on the wire
}

bool Minimised(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == nullptr || window->windowHandle() == nullptr) return false;
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    if (wmState == XCB_NONE) return false;
    const auto w = static_cast<xcb_window_t>(window->winId());
    auto state = Owned(xcb_get_property_reply(c, xcb_get_property(c, 0, w, wmState, wmState, 0, 2), nullptr));
    constexpr uint32_t kIconic = 3;
    return state && xcb_get_property_value_length(state.get()) >= 4 &&
           *static_cast<const uint32_t*>(xcb_get_property_value(state.get())) == kIconic;
}

bool Deiconify(QWidget* window) {
    if (!Minimised(window)) return false;
    xcb_connection_t* c = Connection();
    const auto w = static_cast<xcb_window_t>(window->winId());
    // Mapping an iconified window asks for its normal state (ICCCM); the activation request
    // brings it to the front with the focus.
    xcb_map_window(c, w);
    RequestActivation(c, w, XCB_NONE);
    xcb_flush(c);
    return true;
}

void Activate(QWidget* window) {
    if (window == nullptr) return;
    // A child widget may be passed; activation applies to its top-level window.
    window = window->window();
    QWindow* handle = window->windowHandle();
    xcb_connection_t* c = Connection();
    if (c == nullptr || handle == nullptr || !window->isVisible()) {
        window->activateWindow();
        return;
    }
    QWindow* focus = QGuiApplication::focusWindow();
    const auto w = static_cast<xcb_window_t>(window->winId());
    // An activation request needs a window manager to act on it. Where none runs, the input focus
    // is set directly.
    if (WindowManagerRuns(c))
        RequestActivation(c, w, focus != nullptr ? static_cast<xcb_window_t>(focus->winId()) : XCB_NONE);
    else
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
    xcb_flush(c);
}

void SetIconName(QWidget* window, const QString& name) {
    if (window == nullptr) return;
    window->setWindowIconText(name);  // the newer property, where the toolkit writes it
    xcb_connection_t* c = Connection();
    if (c == nullptr) return;
    // A property of type STRING holds Latin-1, so characters outside it are lost here; the call
    // above passes the full name to Qt.
    const QByteArray latin1 = name.toLatin1();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), XCB_ATOM_WM_ICON_NAME,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(latin1.size()), latin1.constData());
    xcb_flush(c);
}

}  // namespace desktop_windows

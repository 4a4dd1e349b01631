// SPDX-License-Identifier: MIT
#include "Forms.h"

#include "DesktopColors.h"
#include "DesktopWindows.h"
#include "QtText.h"
#include "Resources.h"
#include "codes/Exception.h"
#include "codes/TextCase.h"
#include "WindowFont.h"

#include "codes/ColorText.h"
#include "codes/SysColors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QWindow>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <utility>

TApplication* Application = nullptr;
namespace {
TMouse theMouse;
}
TMouse* const Mouse = &theMouse;

// The form's client area: a top-level window that shows the client surface and passes the
// mouse to the graphic controls painted on it.
class FormWidget : public QWidget {
public:
    TForm* Form() const { return form_; }
    explicit FormWidget(TForm* form) : form_(form) {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        desktop_windows::CloseWithAltF4(this);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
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
    void mousePressEvent(QMouseEvent* e) override {
        releaseForwarded_ = false;
        Forward(0, e);
    }
    void mouseMoveEvent(QMouseEvent* e) override { Forward(1, e); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!std::exchange(releaseForwarded_, false)) Forward(2, e);
    }
    void closeEvent(QCloseEvent* e) override {
        e->accept();
        // An owned window that closes while active hands the activation to its owner.
        if (isActiveWindow() && form_->owner_ != nullptr && form_->owner_->widget_->isVisible())
            desktop_windows::Activate(form_->owner_->widget_);
        if (form_->OnClosed) form_->OnClosed();
    }
    void showEvent(QShowEvent*) override {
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
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != windowHandle() || !leftHeld_) return QWidget::eventFilter(watched, e);
        if (e->type() != QEvent::MouseMove && e->type() != QEvent::MouseButtonRelease) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        if (!(m->buttons() & Qt::LeftButton) && m->type() == QEvent::MouseMove) {
            leftHeld_ = false;  // released while a box had the mouse: the drag is over
            return false;
        }
        if (QWidget::mouseGrabber() != nullptr && QWidget::mouseGrabber() != this) return false;
        if (m->type() == QEvent::MouseMove) {
            Forward(1, m);
            return true;
        }
        // The release goes on to the toolkit as well: it remembers the widget a button went down
        // on until the release, and sends every move to that widget meanwhile, over any window.
        Forward(2, m);
        releaseForwarded_ = true;
        return false;
    }
    void moveEvent(QMoveEvent*) override { form_->FrameChanged(); }
    void resizeEvent(QResizeEvent*) override { form_->FrameChanged(); }
    void hideEvent(QHideEvent*) override { form_->centring_ = false; }
    // A user move ends the centring: nothing may pull the window back.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::NonClientAreaMouseButtonPress) form_->centring_ = false;
        if (e->type() == QEvent::WindowStateChange && isMinimized()) form_->Minimised();
        return QWidget::event(e);
    }

private:
    void Forward(int kind, QMouseEvent* e) {
        if (kind == 0 && e->button() == Qt::LeftButton) leftHeld_ = true;
        if (kind == 2 && e->button() == Qt::LeftButton) leftHeld_ = false;
        const QPoint p = e->position().toPoint();
        form_->MouseEvent(kind, p.x(), p.y(), e->button(), e->buttons(), e->modifiers());
    }
    TForm* form_;
    bool watchingWindow_ = false;
    bool leftHeld_ = false;  // the left button went down on the client surface and is not yet up
    bool releaseForwarded_ = false;  // the form has seen the release that is on its way
};

TForm::TForm()
    : TComponent(nullptr),
      Canvas([this](int x, int y) { return ReadPixel(x, y); }),
      widget_(new FormWidget(this)) {}

TForm::~TForm() {
    // Later components may refer to earlier ones (a spinner to its field): last created goes first.
    while (!components_.empty()) components_.pop_back();
    delete widget_;
}

QWidget* TForm::ClientWidget() const { return widget_; }

TComponent* TForm::FindComponent(const std::string& name) const {
    for (const auto& c : components_)
        if (c->Name() == name) return c.get();
    return nullptr;
}

namespace {
std::map<std::string, ComponentClass>& ComponentClasses() {
    static std::map<std::string, ComponentClass> classes;
    return classes;
}
std::vector<std::function<void(TForm&)>>& LoadedObservers() {
    static std::vector<std::function<void(TForm&)>> observers;
    return observers;
}
}  // namespace

void RegisterComponentClass(const std::string& className, ComponentClass create) { ComponentClasses()[className] = create; }

void TForm::AddLoadedObserver(std::function<void(TForm&)> observer) { LoadedObservers().push_back(std::move(observer)); }

std::unique_ptr<TComponent> TForm::Create(const ComponentDescription& d) {
    const auto found = ComponentClasses().find(d.ClassName);
    if (found == ComponentClasses().end()) throw Exception(Format(SClassNotFound, {d.ClassName}));
    return found->second(this);
}

void TForm::Load(const FormDescription& description, const std::map<std::string, EventHandler>& handlers,
                 const std::map<std::string, FieldBinder>& fields) {
    SetName(description.Name);
    // The form's own font first: the layout scales by its text height.
    for (const auto& p : description.Properties) SetFontProperty(Font, p.Name, p.Value);
    // The layout was designed for a text height of 13 pixels; at any other height everything
    // scales with the text.
    const int textHeight = window_font::LayoutTextHeight(Font);
    scale_ = textHeight == 13 ? 1.0 : textHeight / 13.0;
    ApplyProperties(this, description.Properties, handlers);

    // Create everything first: properties may name a component created later (a popup menu).
    std::vector<std::pair<TComponent*, const ComponentDescription*>> created;
    std::function<void(const ComponentDescription&, TComponent*)> create = [&](const ComponentDescription& d, TComponent* parent) {
        auto component = Create(d);
        component->SetName(d.Name);
        TComponent* raw = component.get();
        components_.push_back(std::move(component));
        created.emplace_back(raw, &d);
        raw->JoinForm(graphics_, winControls_);
        if (parent != nullptr) parent->AddChild(raw);
        for (const auto& child : d.Children) create(child, raw);
    };
    for (const auto& d : description.Components) create(d, nullptr);
    for (auto& [component, d] : created) ApplyProperties(component, d->Properties, handlers);
    for (auto& [component, d] : created) component->Loaded();
    for (auto& [component, d] : created) {
        const auto field = fields.find(component->Name());
        if (field != fields.end()) field->second(component);
    }

    // The tab order: windowed tab stops by TabOrder, wrapping from the last to the first.
    std::vector<TWinControl*> stops;
    for (TWinControl* w : winControls_)
        if (w->TabStop()) stops.push_back(w);
    std::stable_sort(stops.begin(), stops.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1]->Widget(), stops[i]->Widget());
    for (auto* w : winControls_) w->Widget()->raise();
    for (const auto& observer : LoadedObservers()) observer(*this);
    Invalidate();
}

void TForm::ApplyProperties(TComponent* component, const std::vector<DescProperty>& props,
                            const std::map<std::string, EventHandler>& handlers) {
    for (const auto& p : props) {
        if (p.Name.rfind("On", 0) == 0) {
            const auto h = handlers.find(p.Value);
            if (h == handlers.end()) throw Exception(Format(SMethodNotFound, {p.Value}));
            const bool bound = component->SetEvent(p.Name, h->second);
            if (!bound) throw Exception(Format(SInvalidEvent, {p.Name, p.Value, component->Name()}));
            continue;
        }
        if (!component->SetProperty(p.Name, p.Value))
            throw Exception(Format(SPropertyNotFound, {p.Name, component->Name()}));
    }
}

bool TForm::SetEvent(const std::string& name, const EventHandler& handler) {
    return name == "OnMouseMove" && BindEvent(OnMouseMove, handler);
}

TForm* TForm::Of(const QObject* widget) {
    const auto* client = dynamic_cast<const FormWidget*>(widget);
    return client != nullptr ? client->Form() : nullptr;
}

bool TForm::SetProperty(const std::string& name, const std::string& value) {
    if (SetFontProperty(Font, name, value)) return true;
    if (name == "Caption") {
        caption_ = value;
        widget_->setWindowTitle(ToQString(value));
    } else if (name == "ClientWidth") SetClientSize(Scale(DescInt(value)), clientHeight_);
    else if (name == "ClientHeight") SetClientSize(clientWidth_, Scale(DescInt(value)));
    else if (name == "Color") color_ = DescColor(value);
    else if (name == "Position") position_ = value == "poScreenCenter" ? poScreenCenter : poDesigned;
    else if (name == "BorderStyle") toolWindow_ = value == "bsToolWindow";
    else if (name == "FormStyle") stayOnTop_ = value == "fsStayOnTop";
    else return false;
    return true;
}

int TForm::Scale(int value) const {
    return scale_ == 1.0 ? value : static_cast<int>(std::lround(value * scale_));
}

void TForm::SetClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    widget_->setFixedSize(std::max(width, 0), std::max(height, 0));
    Invalidate();
}

int TForm::Left() const { return widget_->frameGeometry().left(); }
int TForm::Top() const { return widget_->frameGeometry().top(); }
int TForm::Width() const { return widget_->frameGeometry().width(); }
int TForm::Height() const { return widget_->frameGeometry().height(); }
void TForm::MoveTo(int left, int top) { widget_->move(left, top); }

void TForm::SetCursor(TCursor cursor) { cursor_ = cursor; }

void TForm::Invalidate() {
    allDirty_ = true;
    widget_->update();
}

void TForm::InvalidateRect(const QRect& area) {
    if (area.isEmpty()) return;
    dirty_ |= area;
    widget_->update(area);
}

namespace {
QRect Bounds(const TControl* c) { return ToQRect(c->BoundsRect()); }

// Enlarges `area` of the logical surface into the screen image, each logical pixel a block.
void EnlargeNearest(const QImage& surface, const QRect& area, QImage& screen) {
    const qreal ratio = screen.devicePixelRatio();
    const int y0 = static_cast<int>(std::floor(area.top() * ratio)), y1 = std::min(static_cast<int>(std::ceil((area.bottom() + 1) * ratio)), screen.height());
    const int x0 = static_cast<int>(std::floor(area.left() * ratio)), x1 = std::min(static_cast<int>(std::ceil((area.right() + 1) * ratio)), screen.width());
    std::vector<int> column(static_cast<size_t>(std::max(x1 - x0, 0)));
    for (int x = x0; x < x1; ++x) column[x - x0] = std::min(static_cast<int>(x / ratio), surface.width() - 1);
    for (int y = y0; y < y1; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(surface.constScanLine(std::min(static_cast<int>(y / ratio), surface.height() - 1)));
        auto* to = reinterpret_cast<QRgb*>(screen.scanLine(y));
        for (int x = x0; x < x1; ++x) to[x] = from[column[x - x0]];
    }
}
}  // namespace

void TForm::Render() {
    const QSize size(std::max(clientWidth_, 1), std::max(clientHeight_, 1));
    if (surface_.size() != size) {
        surface_ = QImage(size, QImage::Format_RGB32);
        allDirty_ = true;
    }
    const qreal ratio = widget_->devicePixelRatioF();
    if (ratio == 1.0) {
        screen_ = QImage();
    } else if (screen_.isNull() || screen_.devicePixelRatio() != ratio || screen_.size() != (QSizeF(size) * ratio).toSize()) {
        screen_ = QImage((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
        screen_.setDevicePixelRatio(ratio);
        allDirty_ = true;
    }
    QRect area = allDirty_ ? surface_.rect() : dirty_ & surface_.rect();
    // A control that is painted again paints all of itself, so whatever it overlaps joins in.
    for (bool grown = true; grown;) {
        grown = false;
        for (TGraphicControl* g : graphics_)
            if (g->Visible() && Bounds(g).intersects(area) && !area.contains(Bounds(g))) {
                area |= Bounds(g);
                grown = true;
            }
    }
    area &= surface_.rect();
    allDirty_ = false;
    dirty_ = QRect();
    if (area.isEmpty()) return;
    // Rendering may run inside the platform's paint or halfway through a pick's read: a picture
    // that fails shows nothing, and the error box follows once the event has ended.
    const NoModalLoopHere rendering;
    const auto guarded = [](const std::function<void()>& paint) { Dispatch(paint); };
    QPainter(&surface_).fillRect(area, QColor(ToQRgb(color_)));
    for (TGraphicControl* g : graphics_)
        if (g->Visible() && Bounds(g).intersects(area)) guarded([&] { g->Paint(surface_); });
    if (screen_.isNull()) return;
    EnlargeNearest(surface_, area, screen_);
    QPainter painter(&screen_);
    painter.setClipRect(area);
    for (TGraphicControl* g : graphics_)
        if (g->Visible() && Bounds(g).intersects(area)) guarded([&] { g->PaintSharp(painter); });
}

const QImage& TForm::ClientSurface() {
    // Moved to a screen of another device pixel ratio: everything is painted anew.
    if (widget_->devicePixelRatioF() != (screen_.isNull() ? 1.0 : screen_.devicePixelRatio())) allDirty_ = true;
    if (allDirty_ || !dirty_.isEmpty()) Render();
    return surface_;
}

const QImage& TForm::ScreenImage() {
    ClientSurface();
    return screen_.isNull() ? surface_ : screen_;
}

TColor TForm::ReadPixel(int x, int y) {
    constexpr TColor kInvalid = -1;
    if (x < 0 || y < 0 || x >= clientWidth_ || y >= clientHeight_) return kInvalid;
    // The screen pixel at the point: the top-left one of the point's block.
    const qreal ratio = widget_->devicePixelRatioF();
    const QPoint device(static_cast<int>(std::floor(x * ratio)), static_cast<int>(std::floor(y * ratio)));
    for (TWinControl* w : winControls_) {
        if (!w->Visible()) continue;
        // Where the screen shows the child, its bounds rounded to whole screen pixels.
        const QRect shown(QPoint(qRound(w->Left() * ratio), qRound(w->Top() * ratio)), QSize(qRound(w->Width() * ratio), qRound(w->Height() * ratio)));
        if (shown.contains(device)) return kInvalid;
    }
    if (widget_->isVisible() && desktop_windows::WindowPositionsKnown()) {
        // Where another window lies over the point the screen does not show the surface: the
        // program's own windows (its info window, a message box) always lie above this one, and
        // the window system tells of other programs' windows. Where positions are not known
        // (Wayland) nothing can be said of other windows: the read gives the surface's colour.
        const QPoint global = widget_->mapToGlobal(QPoint(x, y));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != widget_ && top->isVisible() && !top->isMinimized() && top->frameGeometry().contains(global)) return kInvalid;
        if (desktop_windows::CoveredByOtherWindow(widget_, global)) return kInvalid;
    }
    const QImage& shown = ScreenImage();
    if (shown.devicePixelRatio() == 1.0) return FromQRgb(shown.pixel(x, y));
    return FromQRgb(shown.pixel(std::min(device.x(), shown.width() - 1), std::min(device.y(), shown.height() - 1)));
}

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

void TForm::MouseEvent(int kind, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons,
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

    if (kind == 0) {
        if (button == Qt::LeftButton) {
            if (target != nullptr) Mouse->SetCapture(target);
            else selfCaptured_ = inside;
        }
        // A control's popup menu opens on the release of the right button over the control
        // the button went down on, as the platform's context menus do.
        if (button == Qt::RightButton) rightPressedOn_ = target != nullptr && target->PopupMenu() != nullptr ? target : nullptr;
        return;
    }
    if (kind == 2) {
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

// --- the application -----------------------------------------------------------------------

AnsiString TitleFromProgramPath(const AnsiString& path) {
    AnsiString name = path.substr(path.find_last_of('/') == AnsiString::npos ? 0 : path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (std::size_t i = 1; i < name.size(); ++i) name[i] = AnsiLowerChar(name[i]);
    return name;
}

AnsiString ErrorBoxText(const AnsiString& message) {
    if (message.empty()) return message;
    if (static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

namespace {
// The program keeps no settings and writes no files; the toolkit would remember things between
// runs on its behalf (the file dialog's history, last folder and side bar). Its settings files
// lie below /dev/null, a folder that can never be made: nothing is read and nothing is written,
// and what the dialog remembers lives in memory for the run.
void KeepNoSettings() {
    static const QSettings::Format nowhere = QSettings::registerFormat(
        QStringLiteral("none"), [](QIODevice&, QSettings::SettingsMap&) { return true; },
        [](QIODevice&, const QSettings::SettingsMap&) { return true; });
    QSettings::setDefaultFormat(nowhere);
    for (auto format : {nowhere, QSettings::NativeFormat, QSettings::IniFormat})
        for (auto scope : {QSettings::UserScope, QSettings::SystemScope}) QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
}
}  // namespace

TApplication::TApplication() : title_(TitleFromProgramPath(seams::ProgramPath())) {
    Application = this;
    // Every reported pointer position counts: a fast drag picks at each one.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    desktop_windows::FollowTheUsersInput();
    desktop_windows::LastActive();
    SetSysColorSource(&DesktopSysColor);
    if (XpmData icon = FindIconResource("MAINICON")) QApplication::setWindowIcon(QIcon(QPixmap(icon)));
    // The desktop pairs windows with the entry pigmento.desktop (on Wayland through the app id;
    // on X11 through the window class, which is the program file's name, whichever link started it).
    QGuiApplication::setDesktopFileName(QStringLiteral("pigmento"));
    QCoreApplication::setApplicationName(ToQString(title_));
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [this](Qt::ApplicationState state) {
        for (auto& form : forms_) form->ApplicationActivated(state == Qt::ApplicationActive);
    });
    window_font::UseFaceFile(window_font::kFaceFile);
    KeepNoSettings();
    // The whole interface is German, whatever the user's locale: the toolkit's own texts too
    // (context menus, the file dialog's buttons).
    static QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkitTexts);
}

TApplication::~TApplication() {
    DestroyForms();
    if (Application == this) Application = nullptr;
}

void TApplication::DestroyForms() {
    while (!forms_.empty()) forms_.pop_back();
    mainForm_ = nullptr;
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
    TForm* raw = form.get();
    if (mainForm_ == nullptr) {
        mainForm_ = raw;
        raw->OnClosed = [this] { Terminate(); };
    } else {
        raw->SetOwnerForm(mainForm_);
    }
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (mainForm_ == nullptr) return;
    mainForm_->Show();
    // Entering the form puts the focus on its first tab stop, text selected.
    TWinControl* first = nullptr;
    for (TWinControl* w : mainForm_->WinControls())
        if (w->TabStop() && (first == nullptr || w->TabOrder() < first->TabOrder())) first = w;
    if (first != nullptr) {
        first->SetFocus();
        first->SelectAll();
    }
    if (!terminated_) QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::quit();
}

void TApplication::ShowException(const Exception& e) {
    modal_loops::Starting();
    const desktop_windows::ActivationKept kept;
    seams::MessageBox(ErrorBoxText(e.Message()), title_, 0x10);
}

TPoint TMouse::CursorPos() const {
    const auto p = seams::CursorPos();
    if (!p) throw EOSError(SUnkOSError);
    return *p;
}

void TMouse::ReleaseCapture() {
    capture_ = nullptr;
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

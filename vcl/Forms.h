// SPDX-License-Identifier: MIT
#pragma once
// Forms, the application object and the mouse: the header the program includes. A form's parts
// live in files of their own: its widget (FormWidget), its loading from a description
// (FormLoading.cpp), its client surface (ClientSurface, FormSurface), its mouse routing
// (FormMouse.cpp), its window on the desktop (FormWindow.cpp); the application and the mouse are
// Application.cpp.
#include "Controls.h"
#include "Description.h"
#include "Graphics.h"
#include "Seams.h"

#include "codes/Exception.h"
#include "codes/Format.h"

#include <QWidget>

#include <map>
#include <memory>
#include <variant>

class FormWidget;
class ClientSurface;

// What a description that does not fit the program raises.
inline constexpr const char* SClassNotFound = "Class %s not found";
inline constexpr const char* SMethodNotFound = "Method %s not found";
inline constexpr const char* SInvalidEvent = "Invalid event %s = %s of %s";
inline constexpr const char* SPropertyNotFound = "Property %s of %s does not exist";
inline constexpr const char* SInvalidComponentClass = "Invalid class of component %s";
inline constexpr const char* SDuplicateName = "A component named %s already exists";
inline constexpr const char* SFieldWithoutComponent = "Field %s of %s has no component";

// Binds a component created from the description to the form class's own reference.
using FieldBinder = std::function<void(TComponent*)>;

template <class T>
FieldBinder BindField(T*& field) {
    return [&field](TComponent* c) {
        field = dynamic_cast<T*>(c);
        if (field == nullptr) throw Exception(Format(SInvalidComponentClass, {c ? c->Name() : std::string()}));
    };
}

template <class F>
EventHandler BindHandler(F* form, void (F::*method)(TObject*)) {
    return TNotifyEvent([form, method](TObject* s) { (form->*method)(s); });
}
template <class F>
EventHandler BindHandler(F* form, void (F::*method)(TObject*, TShiftState, int, int)) {
    return TMouseMoveEvent([form, method](TObject* s, TShiftState sh, int x, int y) { (form->*method)(s, sh, x, y); });
}
template <class F>
EventHandler BindHandler(F* form, void (F::*method)(TObject*, char&)) {
    return TKeyPressEvent([form, method](TObject* s, char& k) { (form->*method)(s, k); });
}

// The table of component classes a description may name: filled before the first form loads (by
// the entry routine, through RegisterStandardClasses), so that the form knows no control by name.
using ComponentClass = std::unique_ptr<TComponent> (*)(TForm* owner);
void RegisterComponentClass(const std::string& className, ComponentClass create);
template <class T>
void RegisterComponentClass(const std::string& className) {
    RegisterComponentClass(className, [](TForm* owner) -> std::unique_ptr<TComponent> { return std::make_unique<T>(owner); });
}

// What the form's widget reports of the mouse.
enum class MouseEventKind { Press, Move, Release };

enum TPosition { poDesigned, poScreenCenter };

class TForm : public TComponent {
public:
    TForm();
    ~TForm() override;

    // Builds the form from its description; handlers and fields are found by name.
    void Load(const FormDescription& description, const std::map<std::string, EventHandler>& handlers,
              const std::map<std::string, FieldBinder>& fields);

    QWidget* ClientWidget() const;
    TComponent* FindComponent(const std::string& name) const;

    // Outer bounds on screen, frame included, and the client size.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int width, int height);
    void MoveTo(int left, int top);

    const AnsiString& Caption() const { return caption_; }
    TColor Color() const { return color_; }
    TFont Font;
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // Pixels[x][y] of the client surface as 0x00BBGGRR; all bits set outside the client area
    // and where a visible windowed child lies.
    const TCanvas Canvas;
    TColor ReadPixel(int x, int y);
    // The client surface in logical pixels; at a device pixel ratio other than 1 what the screen
    // shows is the screen image: the surface enlarged, with its text drawn at full resolution.
    const QImage& ClientSurface();
    const QImage& ScreenImage();
    // Whether text is drawn into the screen image rather than the client surface.
    bool SharpText() const;

    void Show();
    void Hide();
    // The window a secondary form belongs to (the application's main form): the secondary form
    // stays above it, has no task-bar entry of its own, and hands the activation back on closing.
    void SetOwnerForm(TForm* owner);
    // Whether the program is the active application; a stay-on-top form lies above other
    // programs' windows only while it is.
    void ApplicationActivated(bool active);
    // The window manager has minimised the window, or brought it back.
    void Minimised();
    void Restored();
    void Close();
    void BringToFront();
    bool Showing() const;
    TPosition Position() const { return position_; }

    // Scales a layout value by the ratio of the font's text height to the designed 13 pixels.
    int Scale(int value) const;
    void Invalidate();
    // Only this part of the client area needs painting again.
    void InvalidateRect(const QRect& area);
    void CursorChanged(TControl* control);
    const std::vector<TWinControl*>& WinControls() const { return winControls_; }
    const std::vector<TGraphicControl*>& GraphicControls() const { return graphics_; }

    TMouseMoveEvent OnMouseMove;
    std::function<void()> OnClosed;

    bool SetProperty(const std::string& name, const std::string& value) override;
    bool SetEvent(const std::string& name, const EventHandler& handler) override;
    // The form whose client area a widget is, if any.
    static TForm* Of(const QObject* widget);
    // Runs for every form once its description is loaded (the accessibility layer names the
    // fields after their labels then).
    static void AddLoadedObserver(std::function<void(TForm&)> observer);

private:
    friend class FormWidget;
    class Content;
    void MouseEvent(MouseEventKind kind, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
    TGraphicControl* GraphicAt(int x, int y) const;
    void UpdateCursor(int x, int y);
    std::unique_ptr<TComponent> Create(const ComponentDescription& desc);
    void ApplyProperties(TComponent* component, const std::vector<DescProperty>& props,
                         const std::map<std::string, EventHandler>& handlers);

    FormWidget* widget_;
    AnsiString caption_;
    TColor color_ = clBtnFace;
    TCursor cursor_ = crDefault;
    TPosition position_ = poDesigned;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    double scale_ = 1.0;
    bool shownOnce_ = false;
    bool toolWindow_ = false;
    bool stayOnTop_ = false;
    TForm* owner_ = nullptr;
    std::vector<TForm*> owned_;   // the forms this one owns
    bool goneWithOwner_ = false;  // hidden while its owner is minimised, to come back with it
    // Centred on the first showing; done again while the frame the window manager adds is still
    // arriving, until the outer size is the one the centring used.
    bool centring_ = false;
    QSize centredOuter_;
    void CentreOnScreen();
    void FrameChanged();
    void ApplyWindowKind();
    void GoWithOwner();
    QPoint lastMouse_{-1, -1};  // client position of the last mouse event
    bool selfCaptured_ = false;            // a left press on the background holds the mouse
    TControl* rightPressedOn_ = nullptr;   // where the right button went down, if it has a popup
    std::unique_ptr<Content> content_;
    std::unique_ptr<::ClientSurface> surface_;
    std::vector<std::unique_ptr<TComponent>> components_;
    std::vector<TGraphicControl*> graphics_;
    std::vector<TWinControl*> winControls_;
};

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const AnsiString& Title() const { return title_; }
    // Full path of the program file.
    AnsiString ExeName() const { return seams::ProgramPath(); }
    TForm* MainForm() const { return mainForm_; }

    void Initialize() {}
    template <class T>
    void CreateForm(T*& reference) {
        auto form = std::make_unique<T>();
        reference = form.get();
        Adopt(std::move(form));
    }
    // Shows the main form centred and dispatches events until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    void ShowException(const Exception& e);
    void DestroyForms();

private:
    void Adopt(std::unique_ptr<TForm> form);

    AnsiString title_;
    TForm* mainForm_ = nullptr;
    std::vector<std::unique_ptr<TForm>> forms_;
    bool terminated_ = false;
};

// The application title from the program file's path: the name after the last separator,
// cut at its first dot, every character after the first in lower case.
AnsiString TitleFromProgramPath(const AnsiString& path);
// The error box's text: a full stop appended when the last byte is above '.'.
AnsiString ErrorBoxText(const AnsiString& message);

class TMouse {
public:
    TPoint CursorPos() const;
    TControl* Capture() const { return capture_; }
    void SetCapture(TControl* control) { capture_ = control; }
    void ReleaseCapture();

private:
    TControl* capture_ = nullptr;
};

extern TApplication* Application;
extern TMouse* const Mouse;

// SPDX-License-Identifier: MIT
#pragma once
// Forms, the application object and the mouse: the header the program includes. A form's parts
// live in files of their own: its widget (FormWidget), its loading from a description
// (FormLoading), its client surface (ClientSurface, FormSurface), its mouse routing (FormMouse),
// its window on the desktop (FormWindow), and the application (Application).
#include "Application.h"
#include "Controls.h"
#include "Description.h"
#include "FormBinding.h"
#include "Graphics.h"

#include <QWidget>

#include <map>
#include <memory>
#include <variant>

class FormWidget;
class ClientSurface;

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
    void SetOwnerForm(TForm* owner) { owner_ = owner; }
    TForm* OwnerForm() const { return owner_; }
    // Whether the program is the active application; a stay-on-top form lies above other
    // programs' windows only while it is.
    void ApplicationActivated(bool active);
    // The window manager has minimised the window.
    void Minimised();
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
    // Centred on the first showing; done again while the frame the window manager adds is still
    // arriving, until the outer size is the one the centring used.
    bool centring_ = false;
    QSize centredOuter_;
    void CentreOnScreen();
    void FrameChanged();
    void ApplyWindowKind();
    QPoint lastMouse_{-1, -1};  // client position of the last mouse event
    bool selfCaptured_ = false;            // a left press on the background holds the mouse
    TControl* rightPressedOn_ = nullptr;   // where the right button went down, if it has a popup
    std::unique_ptr<Content> content_;
    std::unique_ptr<::ClientSurface> surface_;
    std::vector<std::unique_ptr<TComponent>> components_;
    std::vector<TGraphicControl*> graphics_;
    std::vector<TWinControl*> winControls_;
};

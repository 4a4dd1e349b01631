// SPDX-License-Identifier: MIT
#pragma once
// The application object, which owns the forms and runs the event loop, and the mouse.
#include "Controls.h"
#include "Seams.h"

#include "codes/AnsiString.h"
#include "codes/Exception.h"

#include <memory>
#include <vector>

class TForm;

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

// SPDX-License-Identifier: MIT
#include "Forms.h"

#include "DesktopColors.h"
#include "DesktopWindows.h"
#include "QtText.h"
#include "Resources.h"
#include "WindowFont.h"

#include "codes/SysColors.h"
#include "codes/TextCase.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QSettings>
#include <QTranslator>

TApplication* Application = nullptr;
namespace {
TMouse theMouse;
}
TMouse* const Mouse = &theMouse;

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
    seams::MessageBox(ErrorBoxText(e.Message()), title_, seams::MB_OK | seams::MB_ICONERROR);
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

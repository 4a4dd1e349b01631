// SPDX-License-Identifier: MIT
#include "Seams.h"

#include "DesktopWindows.h"
#include "NativeFileNames.h"
#include "QtText.h"
#include "SessionBus.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace seams {

std::function<std::optional<TPoint>()> CursorPos = []() -> std::optional<TPoint> {
    if (QGuiApplication::primaryScreen() == nullptr) return std::nullopt;
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
};

namespace {
// The box wraps its text at spaces only, and no wider than this: a longer word (a long code, a
// path) is broken wherever the width runs out, so that every character shows.
QString BreakLongWords(const QString& text, const QFontMetrics& metrics, int width) {
    QString out;
    int line = 0;  // width of the current word so far
    for (QChar c : text) {
        if (c == u' ' || c == u'\n') {
            out += c;
            line = 0;
            continue;
        }
        const int w = metrics.horizontalAdvance(c);
        if (line > 0 && line + w > width) {
            out += u'\n';
            line = 0;
        }
        out += c;
        line += w;
    }
    return out;
}
}  // namespace

int PlatformMessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
    const auto icon = (flags & MB_ICONERROR) != 0 ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, ToQString(caption), QString(), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int width = std::min(screen != nullptr ? screen->availableGeometry().width() / 2 : 500, 500);
    box.setText(BreakLongWords(ToQString(text), box.fontMetrics(), width));
    box.setWindowModality(Qt::ApplicationModal);
    desktop_windows::CloseWithAltF4(&box);
    // At least as wide as the caption needs in the window manager's title bar, beside the icon
    // and three buttons there: a short text would leave the caption cut short.
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int captionWidth = title.horizontalAdvance(box.windowTitle()) + 4 * (title.height() + 10);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(std::min(captionWidth, width), 0), grid->rowCount(), 0, 1, grid->columnCount());
    // Above every window of the program, stay-on-top ones included, while the program is active.
    desktop_windows::KeepAboveWhileActive(&box);
    desktop_windows::OpenAsSecondaryWindow(&box);
    box.exec();
    return IDOK;
}

std::function<int(const AnsiString&, const AnsiString&, int)> MessageBox = PlatformMessageBox;

std::function<void(const AnsiString&, const AnsiString&)> ShellExecute = [](const AnsiString& verb,
                                                                           const AnsiString& target) {
    // The browser it starts finds the user's bus, or starts its own, as it would from a menu.
    if (verb == "open") session_bus::WithTheUsersEnvironment([&] { QDesktopServices::openUrl(QUrl(ToQString(target))); });
};

std::function<AnsiString()> ProgramPath = []() -> AnsiString {
    char buf[PATH_MAX];
    if (realpath("/proc/self/exe", buf) != nullptr) return FileNameFromNativeBytes(QByteArray(buf));
    return {};
};

}  // namespace seams

// SPDX-License-Identifier: MIT
#include "Seams.h"

#include "QtText.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace seams {

std::function<std::optional<TPoint>()> CursorPos = []() -> std::optional<TPoint> {
    if (QGuiApplication::primaryScreen() == nullptr) return std::nullopt;
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
};

std::function<int(const AnsiString&, const AnsiString&, int)> MessageBox =
    [](const AnsiString& text, const AnsiString& caption, int flags) {
        const auto icon = (flags & 0x10) != 0 ? QMessageBox::Critical : QMessageBox::NoIcon;
        QMessageBox box(icon, ToQString(caption), ToQString(text), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        return 1;
    };

std::function<void(const AnsiString&, const AnsiString&)> ShellExecute = [](const AnsiString& verb,
                                                                           const AnsiString& target) {
    if (verb == "open") QDesktopServices::openUrl(QUrl(ToQString(target)));
};

std::function<AnsiString()> ProgramPath = []() -> AnsiString {
    char buf[PATH_MAX];
    if (realpath("/proc/self/exe", buf) != nullptr) return FileNameFromNative(QFile::decodeName(buf));
    return {};
};

}  // namespace seams

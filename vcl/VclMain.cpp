// SPDX-License-Identifier: MIT
// Before the program's entry routine runs, the framework creates the application object.
#include "Forms.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

int ProgramMain();

namespace {

// While the toolkit starts, its notes are held back; a start that fails for want of a display
// ends with one clear line instead of the toolkit's abort.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::fputs("pigmento: no display can be reached: an X11 display (DISPLAY) or a Wayland display "
               "(WAYLAND_DISPLAY) is needed\n",
               stderr);
    _exit(1);
}

}  // namespace

int main(int, char** argv) {
    // The program reads no command line: the toolkit sees the program's name alone.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    qInstallMessageHandler(StartupMessages);
    QApplication qt(qtArgc, qtArgv);
    qInstallMessageHandler(nullptr);
    TApplication application;
    return ProgramMain();
}

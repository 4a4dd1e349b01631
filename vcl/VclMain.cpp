// SPDX-License-Identifier: MIT
// Before the program's entry routine runs, the framework creates the application object.
#include "Forms.h"
#include "SessionBus.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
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

// Without XDG_RUNTIME_DIR the toolkit makes a folder of its own below the temporary folder the
// first time it looks there, which it does once as it starts (for a sandbox's marker file). The
// program keeps nothing there and so makes nothing there: while the toolkit starts, the temporary
// folder is one below which nothing can be made, and the look finds nothing.
class NothingMadeInTheTemporaryFolder {
public:
    NothingMadeInTheTemporaryFolder() {
        if (std::getenv("XDG_RUNTIME_DIR") != nullptr && *std::getenv("XDG_RUNTIME_DIR") != '\0') return;
        active_ = true;
        if (const char* tmp = std::getenv("TMPDIR")) saved_ = tmp;
        setenv("TMPDIR", "/dev/null", 1);
    }
    ~NothingMadeInTheTemporaryFolder() {
        if (!active_) return;
        if (saved_) setenv("TMPDIR", saved_->c_str(), 1);
        else unsetenv("TMPDIR");
    }
    NothingMadeInTheTemporaryFolder(const NothingMadeInTheTemporaryFolder&) = delete;
    NothingMadeInTheTemporaryFolder& operator=(const NothingMadeInTheTemporaryFolder&) = delete;

private:
    bool active_ = false;
    std::optional<std::string> saved_;
};

}  // namespace

int main(int, char** argv) {
    // The program reads no command line: the toolkit sees the program's name alone.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    qInstallMessageHandler(StartupMessages);
    session_bus::NoneWhereNoneIsSet();
    std::optional<QApplication> qt;
    {
        const NothingMadeInTheTemporaryFolder starting;
        qt.emplace(qtArgc, qtArgv);
    }
    qInstallMessageHandler(nullptr);
    TApplication application;
    return ProgramMain();
}

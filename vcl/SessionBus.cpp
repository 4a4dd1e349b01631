// SPDX-License-Identifier: MIT
#include "SessionBus.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace session_bus {

namespace {
constexpr const char* kVariable = "DBUS_SESSION_BUS_ADDRESS";
// A socket that can never exist: connecting fails at once, and the library does not autolaunch.
constexpr const char* kNoBus = "unix:path=/dev/null/no-session-bus";
bool set = false;
}  // namespace

void NoneWhereNoneIsSet() {
    const char* address = std::getenv(kVariable);
    if (address != nullptr && *address != '\0') return;
    // The bus library's own default, before it would autolaunch: the bus of the user's session.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        struct stat st {};
        if (stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return;
    }
    setenv(kVariable, kNoBus, 1);
    set = true;
}

void WithTheUsersEnvironment(const std::function<void()>& start) {
    if (!set) {
        start();
        return;
    }
    unsetenv(kVariable);
    try {
        start();
    } catch (...) {
        setenv(kVariable, kNoBus, 1);
        throw;
    }
    setenv(kVariable, kNoBus, 1);
}

}  // namespace session_bus

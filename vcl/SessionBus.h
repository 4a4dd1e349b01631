// SPDX-License-Identifier: MIT
#pragma once
// The desktop's message bus, as far as the toolkit would go looking for one.
#include <functional>

namespace session_bus {

// Where no session bus is set (a bare X session), the toolkit's bus library would start one of
// its own (autolaunch), which writes below the home folder and leaves a daemon running. Called
// before the toolkit starts, this points the toolkit at no bus instead: the accessibility bridge
// then stays off, as it would without a bus.
void NoneWhereNoneIsSet();
// Runs `start` with the environment as the program found it, for a program it starts.
void WithTheUsersEnvironment(const std::function<void()>& start);

}  // namespace session_bus

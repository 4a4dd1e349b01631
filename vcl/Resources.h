// SPDX-License-Identifier: MIT
#pragma once
// Resources linked into the program (the main icon), registered by name before main runs.
#include <string>

using XpmData = const char* const*;

void RegisterIconResource(const std::string& name, XpmData xpm);
XpmData FindIconResource(const std::string& name);

struct IconResource {
    IconResource(const char* name, XpmData xpm) { RegisterIconResource(name, xpm); }
};

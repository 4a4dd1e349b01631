// SPDX-License-Identifier: MIT
#include "Resources.h"

#include <map>

namespace {
// Maps names to icon data in a table created on first use, so registrations before main find it
// ready. FindIconResource returns null for an unknown name.
std::map<std::string, XpmData>& Icons() {
    static std::map<std::string, XpmData> icons;
    return icons;
}
}  // namespace

void RegisterIconResource(const std::string& name, XpmData xpm) { Icons()[name] = xpm; }

XpmData FindIconResource(const std::string& name) {
    const auto it = Icons().find(name);
    return it == Icons().end() ? nullptr : it->second;
}

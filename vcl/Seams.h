// SPDX-License-Identifier: MIT
#pragma once
// The framework's few questions to the outside world, each one replaceable function.
// The real thing by default; only tests replace them.
#include "codes/AnsiString.h"

#include <functional>
#include <optional>

struct TPoint {
    int X = 0;
    int Y = 0;
};

namespace seams {

// Pointer position on screen; nothing when the platform cannot tell it.
extern std::function<std::optional<TPoint>()> CursorPos;
// The message box's style flags and the button it returns, by the platform's numbers.
inline constexpr int MB_OK = 0x00;         // an OK button alone
inline constexpr int MB_ICONERROR = 0x10;  // the error icon
inline constexpr int IDOK = 1;

// A modal message box; returns the button pressed.
extern std::function<int(const AnsiString& text, const AnsiString& caption, int flags)> MessageBox;
// The platform's own message box, which MessageBox shows unless a test replaces it.
int PlatformMessageBox(const AnsiString& text, const AnsiString& caption, int flags);
// The shell's verb on a target (a web address, a file).
extern std::function<void(const AnsiString& verb, const AnsiString& target)> ShellExecute;
// Full, resolved path of the running program file.
extern std::function<AnsiString()> ProgramPath;

}  // namespace seams

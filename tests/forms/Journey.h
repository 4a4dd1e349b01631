// SPDX-License-Identifier: MIT
#pragma once
// Random journeys over the program's real windows: the actions a user can take, drawn from a
// seed, and the rules that hold after each of them.
#include "FormTesting.h"

#include <cstdint>
#include <string>
#include <vector>

enum class Action {
    Type,          // a: field 1..4, text
    Paste,         // a: field 1..4, text
    EnterCode,     // a: notation, text, key (Return, keypad Enter)
    Notation,      // a: notation, by key or by list
    SpinnerClick,  // a: spinner 1..3, up or down
    SpinnerHold,   // a: spinner, up or down, milliseconds
    Drag,          // a: start x, start y, then pairs of x, y
    Hover,         // a: x, y
    MenuEntry,     // a: entry (the tenth opens the dialog), file, confirm
    Info,          // a: what: show, move, minimise, close, link, restore the main window
};

// The arguments that name a choice rather than a number.
enum SpinnerArrow : int { kUpArrow, kDownArrow };
enum CodeKey : int { kReturnKey, kKeypadEnter };
// The menu's leaves in order: the nine spectra, then the entry that opens the picture dialog.
inline constexpr int kOpenPictureEntry = 9;
enum DialogAnswer : int { kCancel };  // any other answer confirms
enum InfoStep : int { kShowInfo, kMoveInfo, kMinimiseInfo, kCloseInfo, kClickLink, kRestoreMainWindow, kInfoSteps };

struct JourneyStep {
    Action action;
    std::vector<int> a;
};

struct JourneyResult {
    std::string failure;  // empty when every rule held
    int failedAt = -1;    // the step after which a rule failed
    std::string finalState;
};

std::vector<JourneyStep> MakeJourney(std::uint64_t seed, int length);
std::string Describe(const JourneyStep& step);
// Runs the steps on a fresh main window and info window, checking after each.
JourneyResult RunJourney(const std::vector<JourneyStep>& steps);
// The shortest part of a failing journey found that still fails.
std::vector<JourneyStep> ShrinkJourney(std::vector<JourneyStep> steps);

// SPDX-License-Identifier: MIT
#pragma once
#include "AnsiString.h"
#include "Color.h"

#include <array>

// One entry of the notation list: its text, how a colour is written in it and how a code is read.
struct Notation {
    const char* ListText;
    AnsiString (*Write)(TColor c);
    TColor (*Read)(const AnsiString& text);
};

enum NotationIndex { nHTML = 0, nRGB = 1, nCpp = 2, nVS = 3, kNotations };

extern const std::array<Notation, 4> Notations;

// SPDX-License-Identifier: MIT
#pragma once
#include "AnsiString.h"

#include <initializer_list>

// Fills the %s and %d places of a message pattern, in order, with ready-made texts.
// Messages are written once as patterns; this is the one place that fills them.
AnsiString Format(const char* pattern, std::initializer_list<AnsiString> args);

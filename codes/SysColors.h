// SPDX-License-Identifier: MIT
#pragma once
#include "Color.h"

// Current RGB value (0x00BBGGRR) of system colour number 0..255.
using SysColorSource = TColor (*)(int number);

// Classic default values; 0 for numbers without a system colour.
TColor DefaultSysColor(int number);

// The one outside question of the codes. Returns the previous source.
SysColorSource SetSysColorSource(SysColorSource source);
TColor GetSysColor(int number);

// The current RGB value of a system colour; every non-negative value passes unchanged.
TColor ColorToRGB(TColor c);

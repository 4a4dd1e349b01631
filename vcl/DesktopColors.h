// SPDX-License-Identifier: MIT
#pragma once
#include "codes/Color.h"

// The desktop's current value of a system colour where it has a counterpart in the desktop's
// palette; the codes' classic defaults for the rest.
TColor DesktopSysColor(int number);

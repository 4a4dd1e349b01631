// SPDX-License-Identifier: MIT
// The program's linked-in main icon.
#include "Resources.h"

#include "MAINICON.xpm"

namespace {

const IconResource mainIcon("MAINICON", MAINICON_xpm);

}  // namespace

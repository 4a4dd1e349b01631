// SPDX-License-Identifier: MIT
#pragma once
// The system utilities as the program includes them: the exception family and the parts of a path.
#include "FileNames.h"
#include "codes/Exception.h"

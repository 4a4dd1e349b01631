// SPDX-License-Identifier: MIT
#pragma once
// The case of Windows-1252 text.

// Upper-cases nothing, lower-cases ASCII and Windows-1252 letters.
char AnsiLowerChar(char c);

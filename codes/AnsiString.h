// SPDX-License-Identifier: MIT
#pragma once
// Texts are 8-bit Windows-1252 bytes; positions in the algorithms count from 1,
// but the storage is a plain byte string.
#include <string>

using AnsiString = std::string;

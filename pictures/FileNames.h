// SPDX-License-Identifier: MIT
#pragma once
// The parts of a path in the program's own text.
#include "codes/AnsiString.h"

// The directory part of a path, up to and including its last separator.
AnsiString ExtractFilePath(const AnsiString& path);
// The file-name part of a path, after its last separator.
AnsiString ExtractFileName(const AnsiString& path);

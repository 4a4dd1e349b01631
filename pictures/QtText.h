// SPDX-License-Identifier: MIT
#pragma once
// The one boundary between the program's Windows-1252 texts and Qt's Unicode strings.
#include "codes/AnsiString.h"

#include <QString>

QString ToQString(const AnsiString& text);
AnsiString FromQString(const QString& text);

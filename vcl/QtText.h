// SPDX-License-Identifier: MIT
#pragma once
// The one boundary between the program's Windows-1252 texts and Qt's Unicode strings.
#include "codes/AnsiString.h"

#include <QString>

QString ToQString(const AnsiString& text);
AnsiString FromQString(const QString& text);

// File names: inside the program Windows-1252 text, in the file system UTF-8 bytes. A name
// with characters that Windows-1252 cannot hold reads "?" for them inside the program; the
// name it came from is remembered, so the program's text still opens the file (also as the
// folder part of a longer path).
AnsiString FileNameFromNative(const QString& path);
QString NativeFileName(const AnsiString& name);

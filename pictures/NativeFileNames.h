// SPDX-License-Identifier: MIT
#pragma once
#include "codes/AnsiString.h"

#include <QByteArray>
#include <QString>

// File names: inside the program Windows-1252 text, in the file system UTF-8 bytes. A name
// with characters that Windows-1252 cannot hold reads "?" for them inside the program; the
// name it came from is remembered, so the program's text still opens the file (also as the
// folder part of a longer path).
// A name whose bytes on disk are not UTF-8 (written by an old Latin-1 system) is read as the
// Windows-1252 text those bytes are, and opens by the very bytes the file system holds; Qt
// hands such a name over with U+FFFD in place of the bytes it could not read, and the folder
// is listed to find the entry it stands for.
AnsiString FileNameFromNative(const QString& path);
AnsiString FileNameFromNativeBytes(const QByteArray& path);
// The bytes to open a file by, and the same as Qt's text.
QByteArray NativeFileBytes(const AnsiString& name);
QString NativeFileName(const AnsiString& name);

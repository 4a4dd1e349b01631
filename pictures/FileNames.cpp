// SPDX-License-Identifier: MIT
#include "FileNames.h"

// Both functions cut at the last '/': "a/b.txt" gives "a/" and "b.txt", while "b.txt" gives "" and
// "b.txt".
AnsiString ExtractFilePath(const AnsiString& path) {
    const std::size_t sep = path.find_last_of('/');
    return sep == AnsiString::npos ? AnsiString() : path.substr(0, sep + 1);
}

AnsiString ExtractFileName(const AnsiString& path) {
    const std::size_t sep = path.find_last_of('/');
    return sep == AnsiString::npos ? path : path.substr(sep + 1);
}

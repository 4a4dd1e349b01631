// SPDX-License-Identifier: MIT
#include "Format.h"

// Scans the pattern once: inserted texts are not searched for placeholders, surplus placeholders
// stay as written, and surplus texts are dropped.
AnsiString Format(const char* pattern, std::initializer_list<AnsiString> args) {
    AnsiString out;
    auto arg = args.begin();
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && arg != args.end()) {
            out += *arg++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

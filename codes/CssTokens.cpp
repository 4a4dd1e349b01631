// SPDX-License-Identifier: MIT
// The tokenizer of CSS Syntax Level 3, section 4.3, on bytes: a byte above 0x7F (UTF-8 or
// not) and NUL count as name characters, as the code points they stand for would.
#include "CssTokens.h"

namespace {

bool IsNewline(char c) { return c == '\n' || c == '\r' || c == '\f'; }
bool IsWhitespace(char c) { return IsNewline(c) || c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || u >= 0x80 || u == 0;
}
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '-'; }
bool IsNonPrintable(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x08 || u == 0x0B || (u >= 0x0E && u <= 0x1F) || u == 0x7F;
}
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool CssNameIs(std::string_view name, std::string_view lowerName) {
    if (name.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (Lower(name[i]) != lowerName[i]) return false;
    return true;
}

std::string_view CssFunctionName(std::string_view text, const CssToken& t) { return text.substr(t.Start, t.End - t.Start - 1); }

bool CssTokenizer::ValidEscape(std::size_t i) const { return At(i) == '\\' && Has(i) && !IsNewline(At(i + 1)); }

bool CssTokenizer::StartsIdent(std::size_t i) const {
    if (!Has(i)) return false;
    const char c = s_[i];
    if (c == '-') return (Has(i + 1) && (IsNameStart(s_[i + 1]) || s_[i + 1] == '-')) || ValidEscape(i + 1);
    if (c == '\\') return ValidEscape(i);
    return IsNameStart(c);
}

bool CssTokenizer::StartsNumber(std::size_t i) const {
    const char c = At(i);
    if (!Has(i)) return false;
    if (c == '+' || c == '-') return IsDigit(At(i + 1)) || (At(i + 1) == '.' && IsDigit(At(i + 2)));
    if (c == '.') return IsDigit(At(i + 1));
    return IsDigit(c);
}

// At the byte after a backslash: a hexadecimal escape takes up to six digits and one white
// space after them (CR LF as one), any other escape its one character.
void CssTokenizer::SkipEscape() {
    if (!Has(pos_)) return;
    if (!IsHex(s_[pos_])) {
        ++pos_;
        return;
    }
    for (int n = 0; n < 6 && Has(pos_) && IsHex(s_[pos_]); ++n) ++pos_;
    if (Has(pos_) && IsWhitespace(s_[pos_])) pos_ += (s_[pos_] == '\r' && At(pos_ + 1) == '\n') ? 2 : 1;
}

void CssTokenizer::SkipName() {
    while (Has(pos_)) {
        if (IsNameChar(s_[pos_])) {
            ++pos_;
        } else if (ValidEscape(pos_)) {
            ++pos_;
            SkipEscape();
        } else {
            return;
        }
    }
}

void CssTokenizer::SkipNumber() {
    if (At(pos_) == '+' || At(pos_) == '-') ++pos_;
    while (Has(pos_) && IsDigit(s_[pos_])) ++pos_;
    if (At(pos_) == '.' && IsDigit(At(pos_ + 1))) {
        ++pos_;
        while (Has(pos_) && IsDigit(s_[pos_])) ++pos_;
    }
    if (Lower(At(pos_)) == 'e') {
        const std::size_t digits = (At(pos_ + 1) == '+' || At(pos_ + 1) == '-') ? pos_ + 2 : pos_ + 1;
        if (IsDigit(At(digits))) {
            pos_ = digits;
            while (Has(pos_) && IsDigit(s_[pos_])) ++pos_;
        }
    }
    if (StartsIdent(pos_)) {
        SkipName();  // a dimension: 12px, 1red is no colour
    } else if (At(pos_) == '%') {
        ++pos_;
    }
}

// After the opening quote. A bare line break ends the string before it (a bad string, which a
// browser drops with its declaration); an escaped one continues it on the next line.
CssTokenKind CssTokenizer::String(char quote) {
    while (Has(pos_)) {
        const char c = s_[pos_];
        if (c == quote) {
            ++pos_;
            break;
        }
        if (IsNewline(c)) break;
        ++pos_;
        if (c != '\\' || !Has(pos_)) continue;
        if (IsNewline(s_[pos_])) {
            pos_ += (s_[pos_] == '\r' && At(pos_ + 1) == '\n') ? 2 : 1;
        } else {
            SkipEscape();
        }
    }
    return CssTokenKind::String;
}

// The rest of url( without quotes, up to its ); a bad address runs to the next ) that is not
// escaped, however many lines away.
CssTokenKind CssTokenizer::UrlRest() {
    while (Has(pos_) && IsWhitespace(s_[pos_])) ++pos_;
    bool bad = false;
    while (Has(pos_)) {
        const char c = s_[pos_];
        if (c == ')') {
            ++pos_;
            return CssTokenKind::Url;
        }
        if (bad) {
            if (ValidEscape(pos_)) {
                ++pos_;
                SkipEscape();
            } else {
                ++pos_;
            }
            continue;
        }
        if (IsWhitespace(c)) {
            while (Has(pos_) && IsWhitespace(s_[pos_])) ++pos_;
            if (Has(pos_) && s_[pos_] != ')') bad = true;
        } else if (c == '"' || c == '\'' || c == '(' || IsNonPrintable(c)) {
            bad = true;
        } else if (c == '\\') {
            if (ValidEscape(pos_)) {
                ++pos_;
                SkipEscape();
            } else {
                bad = true;
            }
        } else {
            ++pos_;
        }
    }
    return CssTokenKind::Url;
}

CssTokenKind CssTokenizer::IdentLike(std::size_t start) {
    SkipName();
    if (At(pos_) != '(' || !Has(pos_)) return CssTokenKind::Ident;
    const bool url = CssNameIs(s_.substr(start, pos_ - start), "url");
    ++pos_;
    if (!url) return CssTokenKind::Function;
    std::size_t j = pos_;
    while (Has(j) && IsWhitespace(s_[j])) ++j;
    if (At(j) == '"' || At(j) == '\'') return CssTokenKind::Function;  // url("..."): a function and its string
    return UrlRest();
}

CssToken CssTokenizer::Next() {
    const std::size_t start = pos_;
    const auto token = [&](CssTokenKind kind) { return CssToken{kind, start, pos_}; };
    if (!Has(pos_)) return token(CssTokenKind::End);
    const char c = s_[pos_];
    if (c == '/' && At(pos_ + 1) == '*') {
        const std::size_t close = s_.substr(0, end_).find("*/", pos_ + 2);
        pos_ = close == std::string_view::npos ? end_ : close + 2;
        return token(CssTokenKind::Whitespace);
    }
    if (IsWhitespace(c)) {
        while (Has(pos_) && IsWhitespace(s_[pos_])) ++pos_;
        return token(CssTokenKind::Whitespace);
    }
    if (c == '"' || c == '\'') {
        ++pos_;
        return token(String(c));
    }
    if (c == '#' && ((Has(pos_ + 1) && IsNameChar(s_[pos_ + 1])) || ValidEscape(pos_ + 1))) {
        ++pos_;
        SkipName();
        return token(CssTokenKind::Hash);
    }
    if (StartsNumber(pos_)) {
        SkipNumber();
        return token(CssTokenKind::Number);
    }
    if (c == '-' && At(pos_ + 1) == '-' && At(pos_ + 2) == '>') {
        pos_ += 3;
        return token(CssTokenKind::Delim);
    }
    if (c == '<' && s_.substr(pos_, 4) == "<!--" && pos_ + 4 <= end_) {
        pos_ += 4;
        return token(CssTokenKind::Delim);
    }
    if (c == '@' && StartsIdent(pos_ + 1)) {
        ++pos_;
        SkipName();
        return token(CssTokenKind::AtKeyword);
    }
    if (StartsIdent(pos_)) return token(IdentLike(start));
    ++pos_;
    switch (c) {
        case ':': return token(CssTokenKind::Colon);
        case ';': return token(CssTokenKind::Semicolon);
        case ',': return token(CssTokenKind::Comma);
        case '(': return token(CssTokenKind::OpenParen);
        case ')': return token(CssTokenKind::CloseParen);
        case '[': return token(CssTokenKind::OpenBracket);
        case ']': return token(CssTokenKind::CloseBracket);
        case '{': return token(CssTokenKind::OpenBrace);
        case '}': return token(CssTokenKind::CloseBrace);
        default: return token(CssTokenKind::Delim);
    }
}

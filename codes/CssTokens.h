// SPDX-License-Identifier: MIT
#pragma once
// The tokens of a CSS text, as CSS Syntax Level 3 (section 4) cuts it: what is a comment, a
// string, an address or a name is decided here once, whatever lines the text is broken into.
#include <cstddef>
#include <string_view>

enum class CssTokenKind {
    End,         // no more text
    Whitespace,  // a run of spaces, tabs and line breaks; comments count as it too
    Ident,       // red, --accent, -webkit-box
    Function,    // a name and its (: rgb(, var(; url( before a quoted address too
    AtKeyword,   // @media
    Hash,        // #fff, #main
    String,      // "..." or '...', a line break escaped inside; also one cut short by a bare break
    Url,         // url(...) without quotes, or a bad one up to its )
    Number,      // 1, 50%, 12px
    Colon,
    Semicolon,
    Comma,
    OpenParen,
    CloseParen,
    OpenBracket,
    CloseBracket,
    OpenBrace,
    CloseBrace,
    Delim,  // any other single character, and <!-- and -->
};

struct CssToken {
    CssTokenKind Kind = CssTokenKind::End;
    std::size_t Start = 0;  // byte offsets into the text
    std::size_t End = 0;
};

// Cuts text[begin, end) into tokens, one call at a time; a copy goes on from where it was, so
// a reader can look ahead and come back. Every call consumes at least one byte until End.
class CssTokenizer {
public:
    CssTokenizer(std::string_view text, std::size_t begin, std::size_t end) : s_(text), pos_(begin), end_(end) {}
    explicit CssTokenizer(std::string_view text) : CssTokenizer(text, 0, text.size()) {}

    CssToken Next();
    std::size_t Position() const { return pos_; }

private:
    char At(std::size_t i) const { return i < end_ ? s_[i] : '\0'; }
    bool Has(std::size_t i) const { return i < end_; }
    bool ValidEscape(std::size_t i) const;
    bool StartsIdent(std::size_t i) const;
    bool StartsNumber(std::size_t i) const;
    void SkipEscape();
    void SkipName();
    void SkipNumber();
    CssTokenKind String(char quote);
    CssTokenKind IdentLike(std::size_t start);
    CssTokenKind UrlRest();

    std::string_view s_;
    std::size_t pos_;
    std::size_t end_;
};

// Whether a token's text (a function's without its parenthesis) is `lowerName` in any case.
bool CssNameIs(std::string_view name, std::string_view lowerName);
// A function token's name, without its (.
std::string_view CssFunctionName(std::string_view text, const CssToken& t);

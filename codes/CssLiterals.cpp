// SPDX-License-Identifier: MIT
// A reader of rules and declarations on top of the tokenizer, just deep enough to tell a
// declaration's value from a selector: each statement is looked at up to what ends it (a {
// makes it a rule's prelude, a ; or } a declaration), then read once. Every token is looked at
// at most twice, so the time stays linear in the text, and no nesting is held on the stack.
#include "CssLiterals.h"

#include "CssColor.h"
#include "CssTokens.h"

#include <algorithm>
#include <vector>

namespace {

bool IsHexName(std::string_view name) {
    if (name.size() != 3 && name.size() != 4 && name.size() != 6 && name.size() != 8) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

bool NameIsOneOf(std::string_view name, std::initializer_list<std::string_view> lowerNames) {
    return std::any_of(lowerNames.begin(), lowerNames.end(), [&](std::string_view n) { return CssNameIs(name, n); });
}

// Properties whose words are names of their own (a font, a grid area, an animation), which a
// colour's name never is there.
bool WordsAreNames(std::string_view property) {
    for (const std::string_view prefix : {"-webkit-", "-moz-", "-ms-", "-o-"})
        if (property.size() > prefix.size() && CssNameIs(property.substr(0, prefix.size()), prefix)) {
            property.remove_prefix(prefix.size());
            break;
        }
    return NameIsOneOf(property, {"font", "font-family", "font-palette", "font-feature-settings", "src", "grid", "grid-area",
                                  "grid-template", "grid-template-areas", "grid-row", "grid-row-start", "grid-row-end",
                                  "grid-column", "grid-column-start", "grid-column-end", "animation", "animation-name",
                                  "animation-timeline", "transition", "transition-property", "will-change", "counter-reset",
                                  "counter-increment", "counter-set", "list-style", "list-style-type", "container",
                                  "container-name", "view-transition-name", "anchor-name", "position-anchor", "page",
                                  "quotes", "content", "speak-as", "system", "symbols", "timeline-scope",
                                  "scroll-timeline", "scroll-timeline-name", "view-timeline", "view-timeline-name"});
}

// Functions whose arguments are names, addresses or text, never colours.
bool ArgumentsAreNames(std::string_view function) {
    return NameIsOneOf(function, {"local", "format", "tech", "counter", "counters", "attr", "symbols", "env", "url", "src"});
}

bool IsColorFunction(std::string_view function) { return NameIsOneOf(function, {"rgb", "rgba", "hsl", "hsla"}); }

// The blocks open at a point of a value: a function or ( ends at ), [ at ], { at }; any other
// closing token inside them is just a token, as in a browser.
class Nesting {
public:
    // Takes in `k`; whether it closed a block.
    bool Take(CssTokenKind k, bool bracesToo) {
        if (k == CssTokenKind::Function || k == CssTokenKind::OpenParen) {
            open_.push_back(CssTokenKind::CloseParen);
        } else if (k == CssTokenKind::OpenBracket) {
            open_.push_back(CssTokenKind::CloseBracket);
        } else if (k == CssTokenKind::OpenBrace && bracesToo) {
            open_.push_back(CssTokenKind::CloseBrace);
        } else if (!open_.empty() && k == open_.back()) {
            open_.pop_back();
            return true;
        }
        return false;
    }
    std::size_t Depth() const { return open_.size(); }

private:
    std::vector<CssTokenKind> open_;
};

class Finder {
public:
    Finder(std::string_view text, const std::function<void(const CssLiteral&)>& found) : s_(text), found_(found) {}

    // Rules and declarations, at any depth of blocks.
    void Sheet(std::size_t begin, std::size_t end) {
        CssTokenizer t(s_, begin, end);
        for (;;) {
            CssToken first = t.Next();
            while (first.Kind == CssTokenKind::Whitespace || (first.Kind == CssTokenKind::Delim && IsMarkupComment(first)))
                first = t.Next();
            if (first.Kind == CssTokenKind::End) return;
            if (first.Kind == CssTokenKind::CloseBrace || first.Kind == CssTokenKind::Semicolon || first.Kind == CssTokenKind::OpenBrace)
                continue;
            CssTokenizer ending = t;
            const CssTokenKind endKind = StatementEnd(ending);
            const std::size_t endAt = ending.Position();
            if (first.Kind == CssTokenKind::Ident && endKind != CssTokenKind::OpenBrace) {
                CssToken colon = t.Next();
                while (colon.Kind == CssTokenKind::Whitespace) colon = t.Next();
                if (colon.Kind == CssTokenKind::Colon) Value(t, endAt, !WordsAreNames(Text(first)));
            }
            // A prelude, an at-rule, or what is left of the value; its { ; or } is read next.
            t = ending;
        }
    }

    // The tokens of one value up to `endAt`.
    void Value(CssTokenizer& t, std::size_t endAt, bool namesCount) {
        Nesting nesting;
        std::size_t quietFrom = 0;  // the depth from which words are names, or 0
        while (t.Position() < endAt) {
            const CssToken tok = t.Next();
            const bool quiet = quietFrom != 0;
            if (tok.Kind == CssTokenKind::End) return;
            if (tok.Kind == CssTokenKind::Hash && !quiet && IsHexName(Text(tok).substr(1))) Found(tok.Start, tok.End, false);
            if (tok.Kind == CssTokenKind::Ident && !quiet && namesCount && CssNamedColor(Text(tok)) >= 0) Found(tok.Start, tok.End, false);
            if (tok.Kind == CssTokenKind::Function && !quiet && IsColorFunction(CssFunctionName(s_, tok))) {
                if (!ColorFunction(t, tok.Start)) return;  // open to the end: all that follows is inside it
                continue;
            }
            const std::size_t depth = nesting.Depth();
            if (nesting.Take(tok.Kind, true)) {
                if (depth == quietFrom) quietFrom = 0;
            } else if (!quiet && nesting.Depth() > depth &&
                       (tok.Kind == CssTokenKind::OpenBracket ||  // grid line names
                        (tok.Kind == CssTokenKind::Function && ArgumentsAreNames(CssFunctionName(s_, tok))))) {
                quietFrom = nesting.Depth();
            }
        }
    }

    // Markup: style elements, style attributes and colour attributes.
    void Markup(std::size_t from) {
        std::size_t i = from;
        while ((i = s_.find('<', i)) != std::string_view::npos) {
            if (s_.compare(i, 4, "<!--") == 0) {
                i = After(i + 4, "-->");
            } else if (s_.compare(i, 9, "<![CDATA[") == 0) {
                i = After(i + 9, "]]>");
            } else if (i + 1 < s_.size() && IsLetter(s_[i + 1])) {
                i = Tag(i + 1);
            } else if (i + 1 < s_.size() && (s_[i + 1] == '/' || s_[i + 1] == '!' || s_[i + 1] == '?')) {
                i = After(i + 1, ">");
            } else {
                ++i;
            }
        }
    }

private:
    std::string_view Text(const CssToken& t) const { return s_.substr(t.Start, t.End - t.Start); }
    bool IsMarkupComment(const CssToken& t) const { return Text(t) == "<!--" || Text(t) == "-->"; }
    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    void Found(std::size_t start, std::size_t end, bool unread) { found_(CssLiteral{start, end - start, unread}); }

    // Moves `t` to just before what ends the statement at depth 0, and says what that is.
    static CssTokenKind StatementEnd(CssTokenizer& t) {
        Nesting nesting;
        for (;;) {
            const CssTokenizer before = t;
            const CssToken tok = t.Next();
            if (tok.Kind == CssTokenKind::End) return tok.Kind;
            if (nesting.Depth() == 0 &&
                (tok.Kind == CssTokenKind::OpenBrace || tok.Kind == CssTokenKind::Semicolon || tok.Kind == CssTokenKind::CloseBrace)) {
                t = before;
                return tok.Kind;
            }
            nesting.Take(tok.Kind, true);
        }
    }

    // A colour function whose name `t` has just read, up to its closing parenthesis; false when
    // the text ends first, which leaves it untaken.
    bool ColorFunction(CssTokenizer& t, std::size_t start) {
        Nesting nesting;
        nesting.Take(CssTokenKind::Function, false);
        bool unread = false;
        for (;;) {
            const CssToken tok = t.Next();
            if (tok.Kind == CssTokenKind::End) return false;
            if (tok.Kind == CssTokenKind::Function) unread = true;
            if (nesting.Take(tok.Kind, true) && nesting.Depth() == 0) {
                Found(start, tok.End, unread);
                return true;
            }
        }
    }

    std::size_t After(std::size_t from, std::string_view close) const {
        const std::size_t at = s_.find(close, from);
        return at == std::string_view::npos ? s_.size() : at + close.size();
    }

    // Where `name`, in any case, next stands as a closing tag: "</name".
    std::size_t ClosingTag(std::size_t from, std::string_view name) const {
        for (std::size_t i = from; (i = s_.find("</", i)) != std::string_view::npos; i += 2)
            if (CssNameIs(s_.substr(i + 2, name.size()), name)) return i;
        return s_.size();
    }

    static bool IsNameEnd(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>' || c == '='; }

    // A start tag from its name on; returns where reading goes on.
    std::size_t Tag(std::size_t i) {
        const std::size_t nameStart = i;
        while (i < s_.size() && !IsNameEnd(s_[i])) ++i;
        const std::string_view element = LocalName(s_.substr(nameStart, i - nameStart));
        bool selfClosing = false;
        while (i < s_.size() && s_[i] != '>') {
            const char c = s_[i];
            if (c == '/') {
                selfClosing = true;
                ++i;
                continue;
            }
            if (IsNameEnd(c)) {
                ++i;
                continue;
            }
            selfClosing = false;
            const std::size_t attrStart = i;
            while (i < s_.size() && !IsNameEnd(s_[i])) ++i;
            const std::string_view attribute = LocalName(s_.substr(attrStart, i - attrStart));
            std::size_t j = i;
            while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t' || s_[j] == '\n' || s_[j] == '\r')) ++j;
            if (j >= s_.size() || s_[j] != '=') continue;
            ++j;
            while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t' || s_[j] == '\n' || s_[j] == '\r')) ++j;
            std::size_t valueStart = j, valueEnd;
            if (j < s_.size() && (s_[j] == '"' || s_[j] == '\'')) {
                valueStart = j + 1;
                const std::size_t close = s_.find(s_[j], valueStart);
                valueEnd = close == std::string_view::npos ? s_.size() : close;
                i = close == std::string_view::npos ? s_.size() : close + 1;
            } else {
                while (j < s_.size() && !IsNameEnd(s_[j])) ++j;
                valueEnd = i = j;
            }
            if (CssNameIs(attribute, "style")) {
                Sheet(valueStart, valueEnd);
            } else if (NameIsOneOf(attribute, {"fill", "stroke", "color", "stop-color", "flood-color", "lighting-color",
                                               "solid-color", "bgcolor"})) {
                CssTokenizer t(s_, valueStart, valueEnd);
                Value(t, valueEnd, true);
            }
        }
        if (i < s_.size()) ++i;  // the >
        if (selfClosing) return i;
        if (CssNameIs(element, "style")) {
            const std::size_t close = ClosingTag(i, "style");
            std::size_t begin = i, end = close;
            const std::size_t cdata = s_.find_first_not_of(" \t\r\n", i);
            if (cdata < close && s_.compare(cdata, 9, "<![CDATA[") == 0) {  // XML's way to hold a sheet
                begin = cdata + 9;
                end = std::min(close, After(begin, "]]>") - 3);
            }
            Sheet(begin, end);
            return close;
        }
        if (CssNameIs(element, "script")) return ClosingTag(i, "script");
        return i;
    }

    static std::string_view LocalName(std::string_view name) {
        const std::size_t colon = name.rfind(':');
        return colon == std::string_view::npos ? name : name.substr(colon + 1);
    }

    std::string_view s_;
    const std::function<void(const CssLiteral&)>& found_;
};

}  // namespace

void FindCssLiterals(std::string_view text, const std::function<void(const CssLiteral&)>& found) {
    std::size_t begin = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    Finder finder(text, found);
    const std::size_t first = text.find_first_not_of(" \t\r\n\f", begin);
    if (first != std::string_view::npos && text[first] == '<') {
        finder.Markup(first);
    } else {
        finder.Sheet(begin, text.size());
    }
}

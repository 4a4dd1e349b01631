// SPDX-License-Identifier: MIT
// Read the way browsers read a <color> value: the legacy comma syntax and the space syntax of
// rgb() and hsl(), with channels clamped, then rounded half up to 8 bits.
#include "CssColor.h"

#include "ColorCodes.h"
#include "Exception.h"
#include "Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Turns the text of one CSS colour into an 8-bit RGB value and an alpha. ReadCssColor trims the
// text and picks the path by its shape: a # goes to ReadHex, a name with a parenthesis to
// ReadFunction, and a bare word to the sorted name table. ReadFunction first has Lex split the
// arguments into tokens, then checks their layout and converts them. Lex, Alpha and Hue report
// failure as an empty optional, which lets their caller choose the reason that Fail puts into the
// EConvertError. CssNamedColor can be used alone and answers -1 instead of throwing.
struct NamedColor {
    std::string_view Name;
    std::uint32_t Rgb;  // 0xRRGGBB as stylesheets write it
};

// Sorted by name, for the binary search below.
constexpr std::array<NamedColor, 148> kNamed = {{
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkgrey", 0xA9A9A9}, {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000}, {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F}, {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520}, {"gray", 0x808080}, {"green", 0x008000}, {"greenyellow", 0xADFF2F},
    {"grey", 0x808080}, {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C}, {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF}, {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3}, {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA}, {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00}, {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3}, {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE}, {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585}, {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD}, {"navy", 0x000080}, {"oldlace", 0xFDF5E6},
    {"olive", 0x808000}, {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500}, {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6}, {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F},
    {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD}, {"powderblue", 0xB0E0E6}, {"purple", 0x800080},
    {"rebeccapurple", 0x663399}, {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D}, {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD}, {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4}, {"tan", 0xD2B48C}, {"teal", 0x008080},
    {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3}, {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
}};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `a` is folded, so `lowerB` must already be in lower case or it cannot match.
bool SameWord(std::string_view a, std::string_view lowerB) {
    if (a.size() != lowerB.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != lowerB[i]) return false;
    return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    c = Lower(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// Reverses the byte order between the table and TColor: coral, 0xFF7F50, splits into 255, 127, 80
// and becomes 0x00507FFF.
TColor FromRgb(std::uint32_t rgb) { return RGB(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)); }

// A reading that failed: the text, then why.
[[noreturn]] void Fail(std::string_view text, const char* why) {
    // `text` is what the caller of ReadCssColor passed, before trimming, so the message quotes the
    // input as given.
    throw EConvertError(Format(SNotACssColor, {AnsiString(text)}) + ": " + why);
}

CssColor ReadHex(std::string_view text, std::string_view digits) {
    std::array<int, 8> d{};
    // This must come before the digits are stored, as `d` has room for eight.
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        Fail(text, "# takes 3, 4, 6 or 8 hexadecimal digits");
    for (std::size_t i = 0; i < digits.size(); ++i)
        if ((d[i] = HexDigit(digits[i])) < 0) Fail(text, "# takes hexadecimal digits only");
    // Alpha starts at 255, so the forms with 3 or 6 digits come out opaque.
    std::array<int, 4> channel{0, 0, 0, 255};
    const bool shortForm = digits.size() <= 4;
    const std::size_t count = shortForm ? digits.size() : digits.size() / 2;
    // Times 17 doubles a single digit: f gives 15 * 17 = 255 and 8 gives 136, the same as 88. So
    // #f80 reads as 255, 136, 0, and the last pair of #11223380 gives an alpha of 128 / 255, about
    // 0.5.
    for (std::size_t i = 0; i < count; ++i)
        channel[i] = shortForm ? d[i] * 17 : d[2 * i] * 16 + d[2 * i + 1];
    return {RGB(channel[0], channel[1], channel[2]), channel[3] / 255.0};
}

// The tokens inside a colour function's parentheses.
struct Token {
    enum Kind { Number, Percent, Dimension, None, Comma, Slash } kind = Number;
    // Set for Number, Percent and Dimension, and left at 0 otherwise. A percentage keeps its
    // written number, so 50% holds 50, not 0.5.
    double value = 0;
    // Points into the text given to Lex and is valid only as long as that text.
    std::string_view unit{};  // of a dimension
};

Token Of(Token::Kind kind) {
    Token t;
    t.kind = kind;
    return t;
}

// Splits the arguments into tokens without judging their order or number, which is left to
// ReadFunction. Any piece that is no token makes the whole result empty. Blank input gives an
// empty list instead, which then fails the count checks there. White space is not needed between
// tokens: "1-2" reads as 1 and -2.
std::optional<std::vector<Token>> Lex(std::string_view s) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (IsSpace(c)) {
            ++i;
        } else if (s.substr(i, 2) == "/*") {
            // A comment separates like white space.
            const std::size_t end = s.find("*/", i + 2);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 2;
        } else if (c == ',') {
            tokens.push_back(Of(Token::Comma));
            ++i;
        } else if (c == '/') {
            tokens.push_back(Of(Token::Slash));
            ++i;
        } else if (IsDigit(c) || c == '.' || c == '+' || c == '-') {
            // <number>: [+-]? (digits | digits? . digits) (e [+-]? digits)?
            std::size_t j = i;
            if (s[j] == '+' || s[j] == '-') ++j;
            const std::size_t intStart = j;
            while (j < s.size() && IsDigit(s[j])) ++j;
            bool any = j > intStart;
            // A dot belongs to the number only when a digit follows. So ".5" is read, while "1."
            // leaves a lone dot that fails on the next round.
            if (j + 1 < s.size() && s[j] == '.' && IsDigit(s[j + 1])) {
                ++j;
                while (j < s.size() && IsDigit(s[j])) ++j;
                any = true;
            }
            if (!any) return std::nullopt;
            // Looks ahead with `k` and moves `j` only when digits follow. So "1e3" is 1000, while
            // in "1em" the e stays behind and becomes part of the unit.
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < s.size() && IsDigit(s[k])) {
                    while (k < s.size() && IsDigit(s[k])) ++k;
                    j = k;
                }
            }
            Token t = Of(Token::Number);
            // from_chars takes no leading plus.
            const std::size_t from = s[i] == '+' ? i + 1 : i;
            const auto [end, error] = std::from_chars(s.data() + from, s.data() + j, t.value);
            // A number too large for a double, such as 1e999, fails here instead of being clamped
            // later.
            if (error != std::errc() || end != s.data() + j || !std::isfinite(t.value)) return std::nullopt;
            // The sign must touch the number: in "50 %" the % starts a piece of its own and is
            // refused.
            if (j < s.size() && s[j] == '%') {
                t.kind = Token::Percent;
                ++j;
            } else if (j < s.size() && IsLetter(s[j])) {
                const std::size_t unitStart = j;
                while (j < s.size() && IsLetter(s[j])) ++j;
                t.kind = Token::Dimension;
                t.unit = s.substr(unitStart, j - unitStart);
            }
            tokens.push_back(t);
            i = j;
        } else if (IsLetter(c)) {
            std::size_t j = i;
            while (j < s.size() && (IsLetter(s[j]) || s[j] == '-')) ++j;
            // The run takes in hyphens, so a word such as "none-x" is compared whole and refused.
            if (!SameWord(s.substr(i, j - i), "none")) return std::nullopt;
            tokens.push_back(Of(Token::None));
            i = j;
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

double Clamp(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }
// Clamping comes before the conversion, which keeps the result in 0..255 however large the input:
// 300 gives 255, -20 gives 0, and 127.5 gives 128.
int Channel(double v0to255) { return static_cast<int>(std::floor(Clamp(v0to255, 0, 255) + 0.5)); }

// Brings both spellings to 0..1, so 0.5 and 50% are equal and 150% becomes 1. A none counts as
// fully transparent; any other kind of token gives no value.
std::optional<double> Alpha(const Token& t) {
    switch (t.kind) {
        case Token::Number: return Clamp(t.value, 0, 1);
        case Token::Percent: return Clamp(t.value / 100, 0, 1);
        case Token::None: return 0.0;
        default: return std::nullopt;
    }
}

// Degrees of a hue, from a number or an angle.
std::optional<double> Hue(const Token& t) {
    // A number without a unit is already in degrees. The result is not brought into one turn here;
    // HslToRgb does that.
    if (t.kind == Token::Number) return t.value;
    if (t.kind == Token::None) return 0.0;
    if (t.kind != Token::Dimension) return std::nullopt;
    constexpr double kPi = 3.14159265358979323846;
    if (SameWord(t.unit, "deg")) return t.value;
    // 400 grad make a full circle, so 100grad is 90 degrees.
    if (SameWord(t.unit, "grad")) return t.value * 0.9;
    if (SameWord(t.unit, "rad")) return t.value * 180 / kPi;
    if (SameWord(t.unit, "turn")) return t.value * 360;
    return std::nullopt;
}

// Computes each channel straight from the hue with one function, shifted by 0, 8 or 4 twelfths of
// a circle for red, green and blue. Hue 120 with saturation 100 and lightness 50 gives a = 0.5;
// f(0) and f(4) come to 0 and f(8) to 1, so the result is 0, 255, 0.
TColor HslToRgb(double hue, double saturation, double lightness) {
    hue = std::fmod(hue, 360);
    // fmod keeps the sign of its first argument, so -30 is still -30 after it and becomes 330
    // here.
    if (hue < 0) hue += 360;
    const double s = Clamp(saturation, 0, 100) / 100, l = Clamp(lightness, 0, 100) / 100;
    // The furthest a channel may move from the lightness. The smaller of l and 1 - l keeps every
    // channel within 0..1, and at lightness 0 or 100 it is 0, so hue and saturation no longer
    // matter.
    const double a = s * std::min(l, 1 - l);
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12);
        return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return RGB(Channel(f(0) * 255), Channel(f(8) * 255), Channel(f(4) * 255));
}

// `text` serves only the error messages. The alpha forms of the names are plain synonyms: rgb()
// may carry an alpha and rgba() may go without one.
CssColor ReadFunction(std::string_view text, std::string_view name, std::string_view inside) {
    const bool rgb = SameWord(name, "rgb") || SameWord(name, "rgba");
    const bool hsl = SameWord(name, "hsl") || SameWord(name, "hsla");
    if (!rgb && !hsl) {
        // Known colour functions that are not read here get a reason of their own. Fail does not
        // return, so the general reason below is left for other names.
        for (const char* other : {"hwb", "lab", "lch", "oklab", "oklch", "color", "color-mix", "light-dark"})
            if (SameWord(name, other)) Fail(text, "only rgb(), hsl() and their alpha forms are read among the colour functions");
        Fail(text, "not a colour function");
    }
    // The tokens form a flat list with no place for nesting. This also catches text after the
    // colour's own closing parenthesis, as in "rgb(1,2,3) x", where that parenthesis is still part
    // of `inside`.
    if (inside.find_first_of("()") != std::string_view::npos) Fail(text, "a function inside a colour (var(), calc()) has no value here");
    const auto lexed = Lex(inside);
    if (!lexed) Fail(text, "not a list of numbers");
    const std::vector<Token>& t = *lexed;

    // The legacy syntax separates every value by a comma and knows no "none"; the modern one
    // separates by space, with alpha after a slash.
    const bool legacy = std::any_of(t.begin(), t.end(), [](const Token& k) { return k.kind == Token::Comma; });
    // These point into the token list held by `lexed`, which must stay alive and unchanged until
    // the end of the function.
    std::array<const Token*, 3> c{};
    const Token* alpha = nullptr;
    if (legacy) {
        // Commas count as tokens: three values and two commas make 5, and an alpha with its comma
        // makes 7. Values then stand at the even positions and commas at the odd ones.
        if (t.size() != 5 && t.size() != 7) Fail(text, "takes three values and an optional alpha, separated by commas");
        for (std::size_t i = 1; i < t.size(); i += 2)
            if (t[i].kind != Token::Comma) Fail(text, "takes three values and an optional alpha, separated by commas");
        for (std::size_t i = 0; i < t.size(); i += 2)
            if (t[i].kind == Token::None) Fail(text, "none is not allowed with commas");
        c = {&t[0], &t[2], &t[4]};
        if (t.size() == 7) alpha = &t[6];
    } else {
        // Five tokens with the slash in fourth place, as in "1 2 3 / 0.5", put the alpha at index
        // 4.
        const bool withAlpha = t.size() == 5 && t[3].kind == Token::Slash;
        if (t.size() != 3 && !withAlpha) Fail(text, "takes three values and an optional / alpha");
        for (const Token& k : t)
            if (k.kind == Token::Comma || (k.kind == Token::Slash && &k != &t[3])) Fail(text, "takes three values and an optional / alpha");
        c = {&t[0], &t[1], &t[2]};
        if (withAlpha) alpha = &t[4];
    }
    // Without an alpha the colour is opaque.
    double a = 1;
    if (alpha != nullptr) {
        const auto value = Alpha(*alpha);
        if (!value) Fail(text, "alpha is a number or a percentage");
        a = *value;
    }
    if (rgb) {
        std::array<int, 3> channel{};
        // The first channel sets the kind for the others, which matters only with commas; the
        // space syntax may mix, as in "255 50% 0".
        bool percent = c[0]->kind == Token::Percent;
        for (std::size_t i = 0; i < 3; ++i) {
            const Token& k = *c[i];
            if (k.kind == Token::Dimension) Fail(text, "rgb() takes numbers and percentages");
            if (legacy && (k.kind == Token::Percent) != percent) Fail(text, "with commas, rgb() takes all numbers or all percentages");
            // 50% becomes 127.5 and rounds to 128. Numbers go in as they are, and Channel clamps
            // both.
            channel[i] = k.kind == Token::Percent ? Channel(k.value / 100 * 255) : k.kind == Token::None ? 0 : Channel(k.value);
        }
        return {RGB(channel[0], channel[1], channel[2]), a};
    }
    const auto hue = Hue(*c[0]);
    if (!hue) Fail(text, "the hue is a number or an angle (deg, grad, rad, turn)");
    std::array<double, 2> sl{};
    // Starts at 1 because c[0] is the hue; the results move down by one, with saturation in sl[0]
    // and lightness in sl[1].
    for (std::size_t i = 1; i < 3; ++i) {
        const Token& k = *c[i];
        if (k.kind == Token::Dimension || (legacy && k.kind != Token::Percent))
            Fail(text, legacy ? "with commas, saturation and lightness are percentages" : "saturation and lightness are percentages or numbers");
        // Numbers and percentages share the scale 0..100, so in the space syntax 50 and 50% mean
        // the same. Values outside it are clamped in HslToRgb.
        sl[i - 1] = k.kind == Token::None ? 0 : k.value;
    }
    return {HslToRgb(*hue, sl[0], sl[1]), a};
}

}  // namespace

TColor CssNamedColor(std::string_view name) {
    // The bounds are the shortest and longest table names, "red" with 3 letters and
    // "lightgoldenrodyellow" with 20. A longer name in the table needs a larger bound and a larger
    // buffer below.
    if (name.size() < 3 || name.size() > 20) return -1;
    std::array<char, 20> lower{};
    for (std::size_t i = 0; i < name.size(); ++i)
        if (!IsLetter(lower[i] = Lower(name[i]))) return -1;
    const std::string_view key(lower.data(), name.size());
    // Gives the same 0 as "black", so the value alone cannot tell them apart; ReadCssColor adds
    // the alpha of 0 by looking at the word again.
    if (key == "transparent") return clBlack;
    const auto it = std::lower_bound(kNamed.begin(), kNamed.end(), key, [](const NamedColor& n, std::string_view k) { return n.Name < k; });
    // The search stops at the first name not less than the key, which need not be equal: "grin"
    // lands on "honeydew". The -1 cannot be confused with a colour, as RGB gives 0 to 0xFFFFFF.
    return (it != kNamed.end() && it->Name == key) ? FromRgb(it->Rgb) : -1;
}

CssColor ReadCssColor(std::string_view text) {
    std::string_view s = text;
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    // Must come before the look at the first character, which an empty text does not have.
    if (s.empty()) Fail(text, "empty");
    if (s.front() == '#') return ReadHex(text, s.substr(1));
    std::size_t nameEnd = 0;
    while (nameEnd < s.size() && (IsLetter(s[nameEnd]) || s[nameEnd] == '-')) ++nameEnd;
    if (nameEnd < s.size() && s[nameEnd] == '(') {
        // As in a style sheet's last line, the end of the text closes the parenthesis.
        std::string_view inside = s.substr(nameEnd + 1);
        if (inside.back() == ')') inside.remove_suffix(1);
        return ReadFunction(text, s.substr(0, nameEnd), inside);
    }
    // The name ended before the text did, as in "red blue" or "red1".
    if (nameEnd != s.size()) Fail(text, "not a colour name, # code or colour function");
    // Would fail as an unknown name anyway; the test is here to give the more helpful reason.
    if (SameWord(s, "currentcolor")) Fail(text, "currentcolor has a value only in a page");
    const TColor named = CssNamedColor(s);
    // Tests for below zero, not for zero, because black is 0.
    if (named < 0) Fail(text, "not a named colour");
    return {named, SameWord(s, "transparent") ? 0.0 : 1.0};
}

AnsiString ColorToCss(TColor c) {
    AnsiString out = ColorToHTML(c);
    // The # and the decimal digits pass through Lower unchanged, so only the letters A to F are
    // affected.
    for (char& ch : out) ch = Lower(ch);
    return out;
}

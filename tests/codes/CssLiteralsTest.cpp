// SPDX-License-Identifier: MIT
#include "codes/CssLiterals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each literal as its text, an unread one marked with a ? before it.
std::vector<std::string> Found(std::string_view text) {
    // Cuts each literal out of the original text by its Start and Length, so a wrong offset shows
    // up as wrong text. The row with a byte-order mark depends on this: offsets must count its
    // three bytes too.
    std::vector<std::string> out;
    FindCssLiterals(text, [&](const CssLiteral& f) { out.push_back((f.Unread ? "?" : "") + std::string(text.substr(f.Start, f.Length))); });
    return out;
}

using L = std::vector<std::string>;

// The expected literals are listed in the order the finder reports them, since the vectors are
// compared element by element.
struct Row {
    const char* what;
    std::string text;
    L expected;
};

// Position decides as much as spelling. In the first row #abcde and #12345678a have five and nine
// digits and are skipped, while #1e3 further down counts because it is three hexadecimal digits.
// An rgb( that is never closed swallows everything after it, so the later color:red is not
// reported either.
TEST(CssLiterals, ColoursStandInDeclarationValuesOnly) {
    const Row rows[] = {
        {"each form", "a{color:#fff;background:#ffffff80;border:1px solid #abcd;x:#abcde;y:#12345678a}", {"#fff", "#ffffff80", "#abcd"}},
        {"functions whole", "x{color:rgb(1 2 3 / 50%);c:RGBA(1,2,3,.5);h:hsl(1,2%,3%);f:myrgb(1,2,3)}",
         {"rgb(1 2 3 / 50%)", "RGBA(1,2,3,.5)", "hsl(1,2%,3%)"}},
        {"a function over lines", "a{color:rgb(1,\n  2,\r\n  3)}", {"rgb(1,\n  2,\r\n  3)"}},
        {"names in any case", ".red{white-space:nowrap;--accent-red:Red;fill:BLACK;c:currentColor;b:transparent}",
         {"Red", "BLACK", "transparent"}},
        {"a selector is never a colour", "#bad { } #add, p { color: red } #fade,\n#cafe\n{ color: #fade }", {"red", "#fade"}},
        {"a nested rule's selector neither", "a { color: tan; #fab & { color: #fab } &:hover{color:navy} }", {"tan", "#fab", "navy"}},
        {"an at-rule's prelude neither", "@media (color: red) { a { color: olive } } @import url(red.css) red;", {"olive"}},
        {"a comment holding a brace", "border: 1px solid #c5c5c5/*{borderColorDefault}*/;\na{color:#333/*{x}*/}\nc{color:red;/*{*/}",
         {"#c5c5c5", "#333", "red"}},
        {"strings", "b{font-family:\"Red Hat Text\",Tan;content:\"white\";quotes:'red'}", {}},
        {"a string over lines", "a{--i:'a\\\nred';color:lime}", {"lime"}},
        {"a bare line break ends a string", "a{b:'x\n#fff;c:blue}", {"#fff", "blue"}},
        {"url() and its quoted form", "a{background:url(tan.png) red;b:url( 'x' ) blue;c:URL(\"#fff\")}", {"red", "blue"}},
        {"a bad url to its )", "a{background:url(data:x\n\"#fff\" #000)  red}", {"red"}},
        {"names that are names", "a{font:12px Red;grid-area:red;animation:red 1s;-webkit-animation-name:tan;list-style:navy}", {}},
        {"names in a value's functions", "a{background:linear-gradient(red,rgb(0 0 255));src:local(Red),format(tan);x:var(--a,navy)}",
         {"red", "rgb(0 0 255)", "navy"}},
        {"grid line names", "a{grid-template-columns:[red] 1fr [tan]}", {}},
        {"numbers and dimensions", "a{x:1red;y:-red;z:.5tan;w:#1e3}", {"#1e3"}},
        {"escapes", "a{color:r\\65 d;b:#fff\\9;c:\\red}", {}},
        {"an open function takes the rest", "a{color:rgb(1,2,3;}b{color:red}", {}},
        {"a byte-order mark", "\xEF\xBB\xBF" "a{color:red}", {"red"}},
        {"declarations alone, as in a style attribute", "color: red; background : #fff", {"red", "#fff"}},
        {"nothing", "", {}},
        {"only a selector", "#fff", {}},
    };
    // The label is printed instead of the text, which may hold line breaks.
    for (const auto& r : rows) EXPECT_EQ(Found(r.text), r.expected) << r.what;
}

// Unread literals are still reported at full length: the ) that closes var(--bs-rgb) does not end
// the surrounding rgba(). The plain rgb(1 2 3) at the end shows that the mark applies to each
// literal, not to the whole text.
TEST(CssLiterals, AFunctionOnlyABrowserCanEvaluateIsUnread) {
    EXPECT_EQ(Found("a{c:rgba(var(--bs-rgb), .5);d:rgb(calc(1 + 2) 0 0);e:hsl(env(x) 1% 2%);f:rgb(attr(x) 1 2);g:rgb(1 2 3)}"),
              (L{"?rgba(var(--bs-rgb), .5)", "?rgb(calc(1 + 2) 0 0)", "?hsl(env(x) 1% 2%)", "?rgb(attr(x) 1 2)", "rgb(1 2 3)"}));
}

// In the SVG row only fill, the style's stroke and stop-color give colours; the comment, x="red",
// the element text, font-family and url(#navy) give none. In the HTML row </STYLE> closes <style>
// despite its case, and the style attribute inside the script's string is ignored. An attribute
// value cut off by the end of the text is still read.
TEST(CssLiterals, MarkupIsReadInItsStylesAndColourAttributes) {
    const Row rows[] = {
        {"SVG", "<?xml version=\"1.0\"?>\n<!-- red --><svg><rect fill=\"red\" style=\"stroke:blue;font-family:tan\" x=\"red\" "
                "stop-color='#fff'/><text>red</text><path fill=\"url(#navy)\" stroke=none/></svg>",
         {"red", "blue", "#fff"}},
        {"a style element", "<svg><style><![CDATA[ a { color: lime } ]]></style><g FILL=olive></g></svg>", {"lime", "olive"}},
        {"HTML", "<!DOCTYPE html><html><style>\n<!--\np{color:red}\n-->\n</STYLE><script>x='<b style=\"color:tan\">'</script>"
                 "<body bgcolor=\"#ffffff\"><font color=navy>red</font>",
         {"red", "#ffffff", "navy"}},
        {"unclosed", "<svg><rect fill=\"red", {"red"}},
    };
    for (const auto& r : rows) EXPECT_EQ(Found(r.text), r.expected) << r.what;
}

// However hostile the nesting, the finder takes linear time and no stack.
TEST(CssLiterals, DeepOrOpenNestingEndsInLinearTime) {
    // Each run is 1 << 20, or 1,048,576, characters long. One stack frame per bracket would risk
    // exhausting the stack, and rescanning the rest at each bracket would take about 10^12 steps.
    // No time is asserted, so slowness shows only as a test that hardly ends.
    for (const std::string& text : {std::string(1 << 20, '{') + "a{color:red}", "a{b:" + std::string(1 << 20, '(') + "red",
                                    std::string(1 << 20, '[') + "}", "a{b:rgb(" + std::string(1 << 20, '(')}) {
        std::size_t n = 0;
        FindCssLiterals(text, [&](const CssLiteral&) { ++n; });
        // Leaves open whether a colour behind unclosed brackets is reported, but rules out a
        // result per bracket.
        EXPECT_LE(n, 1u);
    }
}

}  // namespace

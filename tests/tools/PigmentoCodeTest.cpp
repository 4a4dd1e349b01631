// SPDX-License-Identifier: MIT
// The converter as scripts call it: arguments, standard input, messages and exit statuses.
#include "support/Process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Runs the built converter with `args` behind its path, which becomes argv[0]; `args` is taken by
// value so that the path can be put in front. Each call starts a new process, so no buffer,
// failure flag or line count carries over from one expectation to the next. Tests that need a
// redirection or a pipe go through RunProcess and a shell instead.
ProcessResult Code(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), PIGMENTO_CODE_PATH);
    return RunProcess(args, input);
}

TEST(PigmentoCode, WritesEachValueInTheChosenNotation) {
    // 16744512 is 0x00FF8040: red sits in the lowest byte, so html turns the bytes round to
    // #4080FF. The first three items are that one value in the three integer spellings the command
    // reads, and 255 is pure red. The notations are picked by name, by digit and in mixed case,
    // and each has to find its row of the table.
    struct Row {
        const char* notation;
        const char* expected;
    } rows[] = {{"html", "#4080FF\n#4080FF\n#4080FF\n#FF0000\n"},
                {"1", "16744512\n16744512\n16744512\n255\n"},
                {"CPP", "0x00FF8040\n0x00FF8040\n0x00FF8040\nclRed\n"},
                {"Vs", "&H00FF8040&\n&H00FF8040&\n&H00FF8040&\n&H000000FF&\n"}};
    for (const auto& r : rows) {
        const auto res = Code({"write", r.notation, "16744512", "$00FF8040", "0x00FF8040", "255"});
        EXPECT_EQ(res.status, 0) << r.notation;
        EXPECT_EQ(res.out, r.expected) << r.notation;
        EXPECT_EQ(res.err, "");
    }
    // Negative values go by their 32-bit pattern: -1 has every bit set, and -2147483633 is
    // 0x8000000F, a system colour that html has to resolve to an actual colour first.
    EXPECT_EQ(Code({"write", "cpp", "-1"}).out, "0xFFFFFFFF\n");
    EXPECT_EQ(Code({"write", "html", "-2147483633"}).out, "#D4D0C8\n");  // button face, default palette
}

TEST(PigmentoCode, ReadsAndConverts) {
    // Three digits are not doubled as in a stylesheet. The digits are taken by place, FF for red,
    // 0F for green and nothing for blue, which gives 0x00000FFF and not white.
    auto res = Code({"read", "html", "#4080ff", "#FFF"});
    EXPECT_EQ(res.out, "0x00FF8040\n0x00000FFF\n");
    // The digit 2 selects cpp, and colour names match in either case. `read` shows the stored
    // value, so the system colour keeps its high bit here, while html and css resolve it.
    res = Code({"read", "2", "clBtnFace", "CLRED"});
    EXPECT_EQ(res.out, "0x8000000F\n0x000000FF\n");
    res = Code({"convert", "vs", "html", "&H0000FF00&"});
    EXPECT_EQ(res.out, "#00FF00\n");
    // A value that has a name is written as that name, others as hexadecimal with the bytes
    // turned: red FF, green 80 and blue 40 become 0x004080FF.
    res = Code({"convert", "html", "cpp", "#FF0000", "#ff8040"});
    EXPECT_EQ(res.out, "clRed\n0x004080FF\n");
    EXPECT_EQ(res.status, 0);
}

TEST(PigmentoCode, AFailureAmongSuccessesKeepsTheLinesInStep) {
    // Four items have to give four output lines, the failed ones blank, so that a script can pair
    // input and output by position. The byte \xFC is no control character and comes back unchanged
    // in its message.
    const auto res = Code({"read", "rgb", "255", "abc", "clRed", "\xFC"});
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, "0x000000FF\n\n0x000000FF\n\n");
    EXPECT_EQ(res.err, "pigmento-code: item 2: 'abc' is not a valid integer value\n"
                       "pigmento-code: item 4: '\xFC' is not a valid integer value\n");
    // The window's reader would quote its own hexadecimal text; the converter quotes the user's.
    const auto html = Code({"convert", "html", "rgb", "#GG0000", "rgb(255,0,0)", "&H000000FF&"});
    EXPECT_EQ(html.err, "pigmento-code: item 1: '#GG0000' is not an html code (#RRGGBB)\n"
                        "pigmento-code: item 2: 'rgb(255,0,0)' is not an html code (#RRGGBB)\n"
                        "pigmento-code: item 3: '&H000000FF&' is not an html code (#RRGGBB)\n");
    EXPECT_EQ(Code({"read", "vs", "&HGG&"}).err, "pigmento-code: item 1: '&HGG&' is not a vs code (&H00BBGGRR&)\n");
}

TEST(PigmentoCode, ReadsItemsFromStandardInput) {
    // A file made on Windows: CR LF ends a line; any other CR belongs to the text.
    auto res = Code({"convert", "html", "vs", "-"}, "#4080FF\r\n#zz\r\n#000000\n#0\r0\r\n");
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, "&H00FF8040&\n\n&H00000000&\n\n");
    EXPECT_EQ(res.err, "pigmento-code: line 2: '#zz' is not an html code (#RRGGBB)\n"
                       "pigmento-code: line 4: '#0\\x0d0' is not an html code (#RRGGBB)\n");

    // A blank line stays a blank line, and is no failure.
    res = Code({"write", "rgb", "-"}, "1\n\n \t\n2\n");
    EXPECT_EQ(res.out, "1\n\n\n2\n");
    EXPECT_EQ(res.err, "");
    EXPECT_EQ(res.status, 0);

    // Empty standard input is a run with no items and succeeds. Giving no item on the command line
    // is a usage error with status 2.
    res = Code({"write", "rgb", "-"}, "");
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, "");

    // A dash among other items is an item like any other.
    res = Code({"write", "rgb", "5", "-"});
    EXPECT_EQ(res.out, "5\n\n");
    EXPECT_EQ(res.err, "pigmento-code: item 2: '-' is not a valid integer value\n");
    EXPECT_EQ(res.status, 1);
}

TEST(PigmentoCode, BulkInputMatchesItemByItem) {
    std::string input, expected;
    // The largest value is 99999 * 167 = 16699833, still below 2^24, so each is a plain colour
    // without the system bit. Each output line is 12 bytes, about 1.2 MB in all. Input and output
    // are both far larger than the converter's 64 KiB blocks, so lines cut by the end of a block
    // and repeated flushes are covered as well.
    for (int i = 0; i < 100000; ++i) {
        input += std::to_string(i * 167) + "\n";
        char buf[16];
        std::snprintf(buf, sizeof buf, "&H%08X&\n", i * 167);
        expected += buf;
    }
    const auto res = Code({"write", "vs", "-"}, input);
    EXPECT_EQ(res.status, 0);
    // EXPECT_TRUE on the comparison keeps a mismatch from printing both long strings.
    EXPECT_TRUE(res.out == expected);
}

TEST(PigmentoCode, UsageErrorsAndHelp) {
    // Too few arguments, too many, unknown words and notations that cannot do what is asked all
    // end alike: status 2, nothing on standard output, the usage on standard error. `--help`
    // counts only when it stands alone, and `list` takes one file at most.
    const std::vector<std::vector<std::string>> bad = {
        {}, {"write"}, {"write", "html"}, {"write", "hex", "1"}, {"convert", "html", "1"},
        {"convert", "html", "4", "1"}, {"paint", "html", "1"}, {"--help", "x"}, {"write", "palette", "1"},
        {"convert", "css", "palette", "red"}, {"list", "css"}, {"list", "rgb", "css"}, {"replace", "palette", "css"},
        {"list", "css", "css", "a", "b"}};
    for (const auto& args : bad) {
        const auto res = Code(args);
        EXPECT_EQ(res.status, 2);
        EXPECT_EQ(res.out, "");
        EXPECT_NE(res.err.find("Usage: pigmento-code"), std::string::npos);
    }
    // The first line says what was wrong.
    const std::vector<std::pair<std::vector<std::string>, std::string>> said = {
        {{}, "pigmento-code: no command given\n"},
        {{"paint", "html", "1"}, "pigmento-code: unknown command 'paint'\n"},
        {{"write", "hex", "1"}, "pigmento-code: unknown notation 'hex'\n"},
        {{"convert", "html", "4", "1"}, "pigmento-code: unknown notation '4'\n"},
        {{"read", "html"}, "pigmento-code: read needs a notation and at least one item\n"},
        {{"write", "palette", "1"}, "pigmento-code: the palette notation is read only\n"},
        {{"list", "rgb", "css"}, "pigmento-code: the rgb notation has no literal that can be told apart in a text\n"},
        {{"list", "css"}, "pigmento-code: list needs two notations and at most one file\n"},
        {{"write", "h\x1b]0;x\a", "1"}, "pigmento-code: unknown notation 'h\\x1b]0;x\\x07'\n"}};
    // Only the start of standard error is compared, because the whole usage text follows the
    // message. The last row checks that an argument quoted there has its ESC and BEL escaped.
    for (const auto& [args, first] : said) EXPECT_EQ(Code(args).err.substr(0, first.size()), first);
    // Help that was asked for is a result: it goes to standard output with status 0, while the
    // same text after a usage error goes to standard error.
    for (const char* flag : {"--help", "-h"}) {
        const auto help = Code({flag});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("Usage: pigmento-code write NOTATION VALUE..."), std::string::npos);
        EXPECT_EQ(help.err, "");
    }
    const auto version = Code({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "pigmento-code 1.0\n");
}

TEST(PigmentoCode, ReadsCssColoursAndSaysWhatIsLost) {
    auto res = Code({"convert", "css", "cpp", "-"},
                    "#fff\n#999\nred\nrgb(255,0,0)\nrgb(0 128 255 / 50%)\nhsl(120deg 100% 25%)\ntransparent\n"
                    "currentcolor\nrgb(255 0)\n\n#ff000080\n");
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, "clWhite\n0x00999999\nclRed\nclRed\n0x00FF8000\nclGreen\nclBlack\n\n\n\nclRed\n");
    EXPECT_EQ(res.err,
              "pigmento-code: line 5: warning: the alpha 0.5 of 'rgb(0 128 255 / 50%)' is dropped\n"
              "pigmento-code: line 7: warning: the alpha 0 of 'transparent' is dropped\n"
              "pigmento-code: line 8: 'currentcolor' is not a CSS colour: currentcolor has a value only in a page\n"
              "pigmento-code: line 9: 'rgb(255 0)' is not a CSS colour: takes three values and an optional / alpha\n"
              "pigmento-code: line 11: warning: the alpha 0.502 of '#ff000080' is dropped\n");
    // css is written as #rrggbb, resolving system colours like html.
    EXPECT_EQ(Code({"convert", "cpp", "css", "clRed", "clBtnFace", "0x00FF8040"}).out, "#ff0000\n#d4d0c8\n#4080ff\n");
    EXPECT_EQ(Code({"write", "css", "16744512"}).out, "#4080ff\n");
}

// The window's html reader is lenient; where that changes what a line plainly meant, the user hears of it.
TEST(PigmentoCode, ALenientReadingIsAWarningNotASilence) {
    // The reader looks at places, not at the shape. In 'red' the r stands where the # belongs,
    // `ed` becomes the red channel and the missing digits count as 0, which gives #ED0000. Items 3
    // and 4 differ only in the case of their digits and must bring no warning. Warnings leave the
    // status at 0.
    const auto res = Code({"convert", "html", "css", "#fff", "red", "#FF8040", "#ff8040", "#FF0000 extra"});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, "#ff0f00\n#ed0000\n#ff8040\n#ff8040\n#ff0000\n");
    EXPECT_EQ(res.err,
              "pigmento-code: item 1: warning: '#fff' is read leniently as #FF0F00 (html codes are #RRGGBB; the css notation reads other forms)\n"
              "pigmento-code: item 2: warning: 'red' is read leniently as #ED0000 (html codes are #RRGGBB; the css notation reads other forms)\n"
              "pigmento-code: item 5: warning: '#FF0000 extra' is read leniently as #FF0000 (html codes are #RRGGBB; the css notation reads other forms)\n");
    // The h may be in either case; only the missing closing & makes the third item a lenient
    // reading.
    const auto vs = Code({"read", "vs", "&H000000FF&", "&h000000ff&", "&H000000FF"});
    EXPECT_EQ(vs.out, "0x000000FF\n0x000000FF\n0x000000FF\n");
    EXPECT_EQ(vs.err, "pigmento-code: item 3: warning: '&H000000FF' is read leniently as &H000000FF& (vs codes are &H00BBGGRR&; the css notation reads other forms)\n");
}

TEST(PigmentoCode, ReadsPalettesKeepingTheirNames) {
    const std::string gimp = "GIMP Palette\nName: Bears\nColumns: 16\n#\n  8   8   8\tgrey3\n 68  44  44\t\n300 0 0 hot\n";
    auto res = Code({"convert", "palette", "html", "-"}, gimp);
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, "#080808\tgrey3\n#442C2C\n\n");
    EXPECT_EQ(res.err, "pigmento-code: line 7: '300 0 0 hot' is not a palette line: a channel value is above 255\n");

    const std::string rgbTxt = "! $Xorg: rgb.txt,v 1.3 2000/08/17 19:54:00 cpqbld Exp $\n255 250 250\t\tsnow\n"
                               "248 248 255\t\tghost white\r\n0 0 255 \n";
    // The comment on the first line gives nothing, a name may hold a space, the CR before the LF
    // is not part of the name, and a trailing space alone is no name.
    res = Code({"convert", "palette", "cpp", "-"}, rgbTxt);
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, "0x00FAFAFF\tsnow\n0x00FFF8F8\tghost white\nclBlue\n");
    EXPECT_EQ(Code({"read", "palette", "1 2 3 x"}).out, "0x00030201\tx\n");
}

TEST(PigmentoCode, ListsAndReplacesTheColoursOfAText) {
    // The text holds what should be found and what should not: #bad is a selector and `white` is
    // part of a property name. rgb(var(--x) 0 0) cannot be worked out, and rgb(1 2 x) is
    // malformed. It mixes CR LF with LF and ends without a line break, so that the replacement can
    // be compared byte for byte.
    const std::string sheet = "a { color: #fff; background: rgba(255, 0, 0, .5) }\r\n#bad { border: 1px solid navy }\n"
                              "b { c: rgb(var(--x) 0 0); white-space: pre; d: rgb(1 2 x) }";
    // Without a file the text comes from standard input, which the messages name as `-`. Lines and
    // columns start at 1. The unread function is listed with an empty last field, while the
    // malformed one appears in the messages alone and sets the status to 1.
    auto res = Code({"list", "css", "cpp"}, sheet);
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, "1:12\t#fff\tclWhite\n1:30\trgba(255, 0, 0, .5)\tclRed\n2:26\tnavy\tclNavy\n3:8\trgb(var(--x) 0 0)\t\n");
    EXPECT_EQ(res.err,
              "pigmento-code: -:1:30: warning: the alpha 0.5 of 'rgba(255, 0, 0, .5)' is dropped\n"
              "pigmento-code: -:3:8: warning: 'rgb(var(--x) 0 0)' is not read: var(), calc(), env() and attr() have a value only in a browser\n"
              "pigmento-code: -:3:48: 'rgb(1 2 x)' is not a CSS colour: not a list of numbers\n");

    // Every byte that is not a literal stays: the CR, the selector, the unread function, the missing last LF.
    res = Code({"replace", "css", "html", "-"}, sheet);
    EXPECT_EQ(res.out, "a { color: #FFFFFF; background: #FF0000 }\r\n#bad { border: 1px solid #000080 }\n"
                       "b { c: rgb(var(--x) 0 0); white-space: pre; d: rgb(1 2 x) }");
    // The ending `; left as it is` belongs to `replace` alone; the same failure under `list` is
    // reported without it.
    EXPECT_NE(res.err.find("-:3:48: 'rgb(1 2 x)' is not a CSS colour: not a list of numbers; left as it is\n"), std::string::npos);

    // A Delphi form, from cpp to vs (which, as in the window, writes a system colour resolved);
    // a file named on the command line.
    const std::string form = std::string(TESTDATA_DIR) + "/css/form.dfm";
    res = Code({"replace", "cpp", "vs", form});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, "object Form1: TForm1\n  Color = &H00C8D0D4&\n  Font.Color = &H00000000&\n"
                       "  object Shape1: TShape\n    Brush.Color = &H00FF8040&\n    Pen.Color = &H000000FF&\n  end\nend\n");
    // Columns are where the literal starts, not the property: two spaces and `Color = ` take 10
    // bytes, so clBtnFace is at 2:11. The form also has a $ literal, which cpp reads.
    res = Code({"list", "cpp", "css", form});
    EXPECT_EQ(res.out, "2:11\tclBtnFace\t#d4d0c8\n3:16\tclWindowText\t#000000\n5:19\t$00FF8040\t#4080ff\n6:17\tclRed\t#ff0000\n");

    // What cannot be read says why.
    for (const auto& [command, why] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"list", "css", "css", "/nonexistent/sheet.css"}, "'/nonexistent/sheet.css': No such file or directory"},
             {{"list", "css", "css", TESTDATA_DIR}, "'" TESTDATA_DIR "': Is a directory"},
             {{"replace", "html", "css", TESTDATA_DIR}, "'" TESTDATA_DIR "': Is a directory"}}) {
        // A missing file fails when it is opened. A directory can be opened for reading on Linux
        // and fails only at the first read, so the second row goes through the reader of whole
        // sheets and the third through the reader of lines. All three have to end in the same
        // message with the system's reason.
        res = Code(command);
        EXPECT_EQ(res.status, 1);
        EXPECT_EQ(res.err, "pigmento-code: cannot read " + why + "\n");
    }
}

// Style sheets as a browser tokenises them: what is not a colour there is not one here, and a
// value only a browser can work out is left with a warning, exit status 0.
TEST(PigmentoCode, StyleSheetsAreReadByTheirTokens) {
    // Each row gives a sheet, what `replace` makes of it and the exit status. In the selector row
    // the same #fade stays in the selector and is replaced in the value, where it is a four-digit
    // code: FF, AA, DD and an alpha of EE that is dropped. Strings, font names, urls and comments
    // have to come through unchanged.
    const struct {
        const char* what;
        std::string sheet;
        std::string replaced;
        int status;
    } rows[] = {
        {"a template's comments", "a{border:1px solid #c5c5c5/*{borderColorDefault}*/;color:#333/*{x}*/}\nc{color:red;/*{*/}",
         "a{border:1px solid #C5C5C5/*{borderColorDefault}*/;color:#333333/*{x}*/}\nc{color:#FF0000;/*{*/}", 0},
        {"strings and font names", "b{font-family:\"Red Hat Text\",Tan;content:\"white\"}", "b{font-family:\"Red Hat Text\",Tan;content:\"white\"}", 0},
        {"a url over lines", "a{--i:url('data:image/svg+xml,<svg \\\nfill=\"black\">');color:black}",
         "a{--i:url('data:image/svg+xml,<svg \\\nfill=\"black\">');color:#000000}", 0},
        {"selectors", "#fade,\n#cafe\n{ color: #fade }", "#fade,\n#cafe\n{ color: #FFAADD }", 0},
        {"a custom property's channels", "a{box-shadow:0 0 0 .25rem rgba(var(--bs-btn-focus-shadow-rgb), .5)}",
         "a{box-shadow:0 0 0 .25rem rgba(var(--bs-btn-focus-shadow-rgb), .5)}", 0},
    };
    for (const auto& r : rows) {
        const auto res = Code({"replace", "css", "html"}, r.sheet);
        EXPECT_EQ(res.out, r.replaced) << r.what;
        EXPECT_EQ(res.status, r.status) << r.what << res.err;
    }
}

// A crafted text cannot steer the terminal: control characters in a quoted literal are escaped,
// in messages and in the listing alike.
TEST(PigmentoCode, MessagesAndListingsQuoteNoControlCharacter) {
    auto res = Code({"list", "css", "css"}, "a{color:rgb(1\x1b]0;owned\a 2 3);b:rgb(1,\n2,3);c:rgb(var(--x)\x1b 0 0)}");
    EXPECT_EQ(res.out, "1:32\trgb(1,\\x0a2,3)\t#010203\n2:8\trgb(var(--x)\\x1b 0 0)\t\n");
    EXPECT_EQ(res.err, "pigmento-code: -:1:9: 'rgb(1\\x1b]0;owned\\x07 2 3)' is not a CSS colour: not a list of numbers\n"
                       "pigmento-code: -:2:8: warning: 'rgb(var(--x)\\x1b 0 0)' is not read: var(), calc(), env() and attr() have a value only in a browser\n");
    res = Code({"convert", "html", "css", "#\x1b[2J"});
    EXPECT_EQ(res.err.find('\x1b'), std::string::npos) << res.err;
}

// Every literal of a real style sheet (rustdoc's), found and read as Chromium read them once
// (tests/data/css/make-expected.py).
TEST(PigmentoCode, ARealStyleSheetReadsAsTheBrowserReadsIt) {
    const std::string sheet = std::string(TESTDATA_DIR) + "/css/rustdoc.css";
    const auto res = Code({"list", "css", "css", sheet});
    EXPECT_EQ(res.status, 0);
    std::ifstream table(sheet + ".expected");
    std::string expected, line;
    while (std::getline(table, line)) expected += line.substr(0, line.rfind(' ')) + "\n";  // without the alpha
    // A table that is missing or cut short would leave `expected` nearly empty, and a run that
    // lists nothing could then match it. This lower bound on the size, 6000 bytes, rules that out;
    // the sheets below have a bound of 600.
    EXPECT_GT(expected.size(), 300u * 20);
    // On a mismatch only the first 2000 bytes of the listing are printed.
    EXPECT_TRUE(res.out == expected) << res.out.substr(0, 2000);
}

// Real style sheets of other projects: every colour tinycss2 finds in their declaration values,
// read by CSS Color 4, and nothing else (tests/data/css/sheets); exit status 0 with the
// functions only a browser can read.
TEST(PigmentoCode, RealStyleSheetsListWhatAStyleSheetParserFinds) {
    for (const char* name : {"jquery-ui-theme.css", "bootstrap5.css"}) {
        const std::string sheet = std::string(TESTDATA_DIR) + "/css/sheets/" + name;
        const auto res = Code({"list", "css", "css", sheet});
        EXPECT_EQ(res.status, 0) << name;
        std::ifstream table(sheet + ".expected");
        // These tables already have the form of the listing, with no alpha column to cut, so the
        // file is compared whole.
        const std::string expected((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
        EXPECT_GT(expected.size(), 30u * 20) << name;
        EXPECT_TRUE(res.out == expected) << name << "\n" << res.out.substr(0, 2000);
    }
}

// The examples of the manual page are true.
TEST(PigmentoCode, TheManualPagesExamplesPrintWhatTheySay) {
    // Reads the page's source line by line: a `$ ` line in the EXAMPLES section is a command, and
    // the lines up to the next command or `.fi` are the output it promises. A page that cannot be
    // opened gives no lines and fails at the count of examples below.
    std::ifstream page(MAN_DIR "/pigmento-code.1");
    std::string line, command, output;
    bool inExamples = false;
    int examples = 0;
    // Undoes the roff escapes the examples use. The order matters: \e comes last, because the
    // backslash it leaves could start another escape, so that `\e-` would end as `-` instead of
    // `\-`.
    const auto unescape = [](std::string s) {
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"\\(dq", "\""}, {"\\(aq", "'"}, {"\\-", "-"}, {"\\e", "\\"}})
            for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
        return s;
    };
    // Ends the example being collected: runs it, compares its standard output and clears both
    // strings. With no command pending it does nothing, so it may be called at each possible end
    // of an example.
    const auto check = [&] {
        if (command.empty()) return;
        std::string shell = command;
        // A command may name the program more than once, as in a pipe. The search goes on behind
        // the inserted path, since that path may itself hold the name it looks for.
        for (std::size_t at = 0; (at = shell.find("pigmento-code ", at)) != std::string::npos; at += std::strlen(PIGMENTO_CODE_PATH))
            shell.replace(at, std::strlen("pigmento-code"), PIGMENTO_CODE_PATH);
        const auto res = RunProcess({"sh", "-c", shell});
        EXPECT_EQ(res.out, output) << command;
        ++examples;
        command.clear();
        output.clear();
    };
    while (std::getline(page, line)) {
        // Each section heading switches collecting on or off, so a `$ ` line in another section is
        // not taken for an example.
        if (line.rfind(".SH", 0) == 0) inExamples = line == ".SH EXAMPLES";
        if (!inExamples || line.rfind(".nf", 0) == 0 || line.rfind(".SH", 0) == 0) continue;
        // The previous example has to be checked before the next line replaces `command`. After
        // `.fi` the command is empty, so prose between two blocks is not added to an output.
        if (line.rfind(".fi", 0) == 0 || line.rfind("$ ", 0) == 0) check();
        if (line.rfind("$ ", 0) == 0) command = unescape(line.substr(2));
        else if (!command.empty()) output += unescape(line) + "\n";
    }
    // Checks an example still pending when the page ends; otherwise it does nothing.
    check();
    // Without a minimum the test would pass on a page in which no example was recognised.
    EXPECT_GE(examples, 5);
}

// Output that cannot be written is a failure, never a success.
TEST(PigmentoCode, AWriteErrorOnStandardOutputEndsWithAMessageAndStatusOne) {
    // On Linux each write to /dev/full fails for lack of space. So little text may sit in a buffer
    // until the final flush, so the error has to be noticed there. The three commands cover items
    // from the command line, the help text and items from standard input; only the last reads the
    // two lines given.
    for (const char* command : {" write html 1 > /dev/full", " --help > /dev/full", " write html - > /dev/full"}) {
        const auto res = RunProcess({"sh", "-c", std::string(PIGMENTO_CODE_PATH) + command}, "1\n2\n");
        EXPECT_EQ(res.status, 1) << command;
        // For `--help` the status alone reports the failure; no message is written.
        if (std::string(command).find("help") == std::string::npos) {
            EXPECT_EQ(res.err, "pigmento-code: cannot write to standard output\n") << command;
        }
    }
}

}  // namespace

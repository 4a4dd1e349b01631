// SPDX-License-Identifier: MIT
// The converter as scripts call it: arguments, standard input, messages and exit statuses.
#include "support/Process.h"

#include <gtest/gtest.h>

namespace {

// Runs the converter as a child process and compares its output, error text and exit status with
// what is expected. Most tests pass just the arguments to this helper, which puts the program's
// path in front and leaves the rest to RunProcess. Status 0 stands for success, 1 for an item or a
// write that failed, and 2 for wrong usage. The test that needs shell redirection calls RunProcess
// directly.
ProcessResult Code(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), PIGMENTO_CODE_PATH);
    return RunProcess(args, input);
}

// Values keep red in the lowest byte, so 16744512, or 0x00FF8040, has red 40, green 80 and blue FF
// and becomes #4080FF in html. The first three items spell this one value in three ways.
TEST(PigmentoCode, WritesEachValueInTheChosenNotation) {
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
    EXPECT_EQ(Code({"write", "cpp", "-1"}).out, "0xFFFFFFFF\n");
    // As an unsigned 32-bit number this is 0x8000000F, the value clBtnFace has in the next test.
    EXPECT_EQ(Code({"write", "html", "-2147483633"}).out, "#D4D0C8\n");  // button face, default palette
}

TEST(PigmentoCode, ReadsAndConverts) {
    // The digit pairs change places: #4080ff gives FF, 80, 40. Short text is not widened: #FFF
    // splits into FF and F, which swap to 0xFFF.
    auto res = Code({"read", "html", "#4080ff", "#FFF"});
    EXPECT_EQ(res.out, "0x00FF8040\n0x00000FFF\n");
    res = Code({"read", "2", "clBtnFace", "CLRED"});
    EXPECT_EQ(res.out, "0x8000000F\n0x000000FF\n");
    res = Code({"convert", "vs", "html", "&H0000FF00&"});
    EXPECT_EQ(res.out, "#00FF00\n");
    res = Code({"convert", "html", "cpp", "#FF0000", "#ff8040"});
    EXPECT_EQ(res.out, "clRed\n0x004080FF\n");
    EXPECT_EQ(res.status, 0);
}

TEST(PigmentoCode, AFailureAmongSuccessesKeepsTheLinesInStep) {
    const auto res = Code({"read", "rgb", "255", "abc", "clRed", "\xFC"});
    EXPECT_EQ(res.status, 1);
    // A failed item leaves an empty line, here the second and fourth, so output line n still
    // belongs to item n.
    EXPECT_EQ(res.out, "0x000000FF\n\n0x000000FF\n\n");
    EXPECT_EQ(res.err, "'abc' is not a valid integer value\n'\xFC' is not a valid integer value\n");
    const auto html = Code({"convert", "html", "rgb", "#GG0000"});
    // The message quotes the text after the pairs were swapped.
    EXPECT_EQ(html.err, "'0x0000GG' is not a valid integer value\n");
}

TEST(PigmentoCode, ReadsItemsFromStandardInput) {
    // A file made on Windows: CR LF ends a line; any other CR belongs to the text.
    auto res = Code({"convert", "html", "vs", "-"}, "#4080FF\r\n#zz\r\n#000000\n#0\r0\r\n");
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, "&H00FF8040&\n\n&H00000000&\n\n");
    EXPECT_EQ(res.err, "'0xzz' is not a valid integer value\n'0x00\r' is not a valid integer value\n");

    res = Code({"write", "rgb", "-"}, "1\n\n2\n");
    EXPECT_EQ(res.out, "1\n\n2\n");
    EXPECT_EQ(res.err, "'' is not a valid integer value\n");

    // Empty input holds no items and succeeds, while a command line without items is a usage
    // error.
    res = Code({"write", "rgb", "-"}, "");
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, "");

    // A dash among other items is an item like any other.
    res = Code({"write", "rgb", "5", "-"});
    EXPECT_EQ(res.out, "5\n\n");
    EXPECT_EQ(res.status, 1);
}

TEST(PigmentoCode, BulkInputMatchesItemByItem) {
    std::string input, expected;
    // The largest value, 99999 * 167 = 16699833, still fits in 24 bits. The expected output is
    // 1200000 bytes, more than a pipe usually holds, so RunProcess has to read while it is still
    // writing.
    for (int i = 0; i < 100000; ++i) {
        input += std::to_string(i * 167) + "\n";
        char buf[16];
        std::snprintf(buf, sizeof buf, "&H%08X&\n", i * 167);
        expected += buf;
    }
    const auto res = Code({"write", "vs", "-"}, input);
    EXPECT_EQ(res.status, 0);
    EXPECT_TRUE(res.out == expected);
}

TEST(PigmentoCode, UsageErrorsAndHelp) {
    const std::vector<std::vector<std::string>> bad = {
        {}, {"write"}, {"write", "html"}, {"write", "hex", "1"}, {"convert", "html", "1"},
        {"convert", "html", "4", "1"}, {"paint", "html", "1"}, {"--help", "x"}};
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
        {{"read", "html"}, "pigmento-code: read needs a notation and at least one item\n"}};
    // Compares just the start, since the usage text is in the same stream.
    for (const auto& [args, first] : said) EXPECT_EQ(Code(args).err.substr(0, first.size()), first);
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

// Output that cannot be written is a failure, never a success.
TEST(PigmentoCode, AWriteErrorOnStandardOutputEndsWithAMessageAndStatusOne) {
    // On Linux, writes to /dev/full fail as if the disk were full. The shell does the redirection
    // and passes on the command's exit status.
    for (const char* command : {" write html 1 > /dev/full", " --help > /dev/full", " write html - > /dev/full"}) {
        const auto res = RunProcess({"sh", "-c", std::string(PIGMENTO_CODE_PATH) + command}, "1\n2\n");
        EXPECT_EQ(res.status, 1) << command;
        if (std::string(command).find("help") == std::string::npos) {
            EXPECT_EQ(res.err, "pigmento-code: cannot write to standard output\n") << command;
        }
    }
}

}  // namespace

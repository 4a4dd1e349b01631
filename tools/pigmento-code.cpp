// SPDX-License-Identifier: MIT
// pigmento-code: converts colour codes between the notations of the picker and those of
// stylesheets and palettes, for scripts and palette work; finds the colours in any text.
#include "codes/ColorCodes.h"
#include "codes/ColorLiterals.h"
#include "codes/ColorText.h"
#include "codes/CssColor.h"
#include "codes/CssLiterals.h"
#include "codes/Exception.h"
#include "codes/Format.h"
#include "codes/IntegerText.h"
#include "codes/Notation.h"
#include "codes/PaletteLine.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Printed to standard output by `--help` and to standard error after each usage error. It states
// the notations, the layout of the output and the exit statuses, so a change to kKinds, to the
// converters or to the return values has to be made here too.
constexpr const char* kUsage =
    "Usage: pigmento-code write NOTATION VALUE...\n"
    "       pigmento-code read NOTATION TEXT...\n"
    "       pigmento-code convert FROM TO TEXT...\n"
    "       pigmento-code list FROM TO [FILE]\n"
    "       pigmento-code replace FROM TO [FILE]\n"
    "\n"
    "Notations: 0 or html (#RRGGBB), 1 or rgb (decimal), 2 or cpp (clRed, 0x00BBGGRR),\n"
    "3 or vs (&H00BBGGRR&), css (#rrggbb; read: CSS colours: #rgb, #rgba, #rrggbb,\n"
    "#rrggbbaa, rgb(), rgba(), hsl(), hsla(), names), and for reading only palette\n"
    "(lines \"R G B name\" of rgb.txt, GIMP .gpl files and plain triples). Any case.\n"
    "  write    reads each VALUE as an integer (decimal, $hex, 0xhex) and prints its code\n"
    "  read     prints the colour value of each TEXT as 0x and 8 hexadecimal digits\n"
    "  convert  reads each TEXT in FROM and prints it in TO\n"
    "  list     prints LINE:COLUMN, each colour literal of FROM in FILE and it in TO\n"
    "  replace  prints FILE with each colour literal of FROM written in TO instead\n"
    "           (list and replace: FROM is html, cpp, vs or css; css colours are\n"
    "           found in declaration values as a browser tokenises the sheet)\n"
    "A single - in place of the items reads them from standard input, one a line\n"
    "(a line ending in CR LF is read without its CR); so does list or replace without\n"
    "FILE or with -. One output line per item, a palette's name after a tab; a blank\n"
    "line for a blank line or an item that failed; palette headers and comments give\n"
    "none. Messages name the item or line, on standard error; a warning where alpha\n"
    "is dropped or a code is read leniently. Exit status: 0 all converted, 1 some\n"
    "failed, 2 usage error.\n";

constexpr const char* SNotAnHtmlCode = "'%s' is not an html code (#RRGGBB)";
constexpr const char* SNotAVsCode = "'%s' is not a vs code (&H00BBGGRR&)";
// The places are, in order: the user's text, the code it was read as, the notation's name and the
// shape it should have. ReadByPlaces fills them by position.
constexpr const char* SReadLeniently = "'%s' is read leniently as %s (%s codes are %s; the css notation reads other forms)";
constexpr const char* SAlphaDropped = "the alpha %s of '%s' is dropped";
// Takes a finished message as its argument, so the reason for a failure stays the same in `list`
// and `replace`.
constexpr const char* SLeftAsItIs = "%s; left as it is";
constexpr const char* SUnread = "'%s' is not read: var(), calc(), env() and attr() have a value only in a browser";
constexpr const char* SCannotRead = "cannot read '%s': %s";
constexpr const char* STooLarge = "'%s' is larger than the 1 GiB a style sheet may have";

// A byte that would steer a terminal (ESC, BEL, a line break) is shown as \xHH, so that a
// message or a listing quoting a crafted text cannot retitle or clear the user's screen.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // The byte is compared unsigned. Where char is signed, a byte such as 0xFC would be
        // negative, fall below 0x20 and be escaped, which would garble UTF-8 text in messages.
        const auto u = static_cast<unsigned char>(c);
        // A tab is kept as it is. DEL (0x7F) is the one control character above the range below
        // 0x20.
        if ((u < 0x20 && c != '\t') || u == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // The high half of the byte comes first: ESC, 0x1B, gives 1 and b, so it is shown as
            // \x1b.
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// A usage error: what was wrong, then the usage.
int Usage(const std::string& what) {
    // `what` often quotes an argument as the user typed it, so it goes through Printable like the
    // other messages.
    std::fprintf(stderr, "pigmento-code: %s\n", Printable(what).c_str());
    std::fputs(kUsage, stderr);
    // The status is returned and not passed to exit, so that callers can write `return
    // Usage(...)`.
    return 2;
}

// Compares without regard to the case of A to Z, whatever the locale. Only `word` is folded, so
// `lowerName` has to be in lower case already: "CPP" matches "cpp", but nothing with a capital
// would match "Cpp".
bool SameWord(std::string_view word, std::string_view lowerName) {
    if (word.size() != lowerName.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        char c = word[k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerName[k]) return false;
    }
    return true;
}

// Setting bit 0x20 maps A to F onto a to f, so one range covers both cases.
bool IsHex(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// True for an empty text as well, so callers check the length first.
bool HexDigits(std::string_view s) {
    for (char c : s)
        if (!IsHex(c)) return false;
    return true;
}

// What one item read as, with what the user should know about it.
struct Reading {
    // Stays 0 when `none` is set, so `none` has to be looked at before the colour: 0 is also a
    // valid black.
    TColor color = 0;
    std::string warning;
    // A view that owns nothing: it has to be used while the characters it points to still exist.
    // Item copies it into the output line before it returns.
    std::string_view name;  // a palette line's
    // Differs from a blank item: a header or comment of a palette gives no output line at all,
    // while a blank item gives a blank one.
    bool none = false;      // a line that carries no colour

    static Reading Of(TColor c) {
        Reading r;
        r.color = c;
        return r;
    }
};

// The window's html and vs readers look only at the places of the digits: a text of another
// shape that still reads gives a warning with what it was read as; one that does not read is
// named for the shape it lacks, not by the text the reader rebuilt from it.
Reading ReadByPlaces(std::string_view text, NotationIndex n, bool shaped, const char* notOne, const char* name, const char* shape) {
    // `shaped` is worked out by the caller and decides only about the warning, never about the
    // colour. The reader is tried in either case, so "#fff" still reads, and the warning shows the
    // result written back, #FF0F00.
    const AnsiString code(text);
    Reading r;
    try {
        r.color = Notations[static_cast<std::size_t>(n)].Read(code);
    } catch (const EConvertError&) {
        // Replaces the reader's own error by one that quotes the text as the user gave it. It
        // stays an EConvertError, the type the converters catch for a failed item.
        throw EConvertError(Format(notOne, {code}));
    }
    if (!shaped) r.warning = Format(SReadLeniently, {code, Notations[static_cast<std::size_t>(n)].Write(r.color), name, shape});
    return r;
}

Reading ReadHTML(std::string_view text) {
    // The length is tested first, so the later tests cannot index past the end. "#4080ff" has the
    // shape in either case; "#fff" and "#FF0000 extra" fail on their length.
    const bool shaped = text.size() == 7 && text[0] == '#' && HexDigits(text.substr(1));
    return ReadByPlaces(text, nHTML, shaped, SNotAnHtmlCode, "html", "#RRGGBB");
}

Reading ReadVS(std::string_view text) {
    // Eleven characters: & and H at 0 and 1, eight digits at 2 to 9, and the closing & at 10.
    // "&H000000FF" has ten, so it lacks the shape even though it may still read.
    const bool shaped = text.size() == 11 && text[0] == '&' && (text[1] | 0x20) == 'h' && HexDigits(text.substr(2, 8)) && text[10] == '&';
    return ReadByPlaces(text, nVS, shaped, SNotAVsCode, "vs", "&H00BBGGRR&");
}

// The readers for rgb and cpp need no wrapper for shape: their errors go up to the converter with
// their own text, and they give no warning.
Reading ReadRGB(std::string_view text) { return Reading::Of(Notations[nRGB].Read(AnsiString(text))); }
Reading ReadCpp(std::string_view text) { return Reading::Of(Notations[nCpp].Read(AnsiString(text))); }

Reading ReadCss(std::string_view text) {
    const CssColor c = ReadCssColor(text);
    Reading r = Reading::Of(c.Color);
    // A TColor has no room for transparency, so any alpha below 1 is lost and gets a warning; a
    // full alpha passes silently. Three significant digits turn 128 / 255 into 0.502.
    if (c.Alpha < 1) {
        char alpha[32];
        std::snprintf(alpha, sizeof alpha, "%.3g", c.Alpha);
        r.warning = Format(SAlphaDropped, {alpha, AnsiString(text)});
    }
    return r;
}

Reading ReadPalette(std::string_view text) {
    const auto entry = ReadPaletteLine(text);
    Reading r;
    // No entry means a line that carries no colour, such as a header, and not a failure.
    if (!entry) {
        r.none = true;
        return r;
    }
    r.color = entry->Color;
    r.name = entry->Name;
    return r;
}

// Gives the rgb writer the plain signature that the `write` field of Kind needs.
AnsiString WriteRGB(TColor c) { return Notations[nRGB].Write(c); }

// One notation and what it can do. The commands ask these fields and not the name: a null `write`
// bars it as a target, and without `literal` or `cssTokens` it cannot be searched for in a text. A
// new notation is thus mainly a new row in kKinds.
struct Kind {
    const char* name;
    const char* digit;  // the number the notation list gives it, if any
    Reading (*read)(std::string_view);
    AnsiString (*write)(TColor);  // none for a kind that is read only
    std::optional<LiteralKind> literal;  // found line by line
    bool cssTokens = false;              // found by the tokens of a style sheet
};

// The rows last for the whole run, so the converters may keep plain pointers to them. For html,
// cpp and vs the `read` functions add warnings or pass on errors, while the `write` functions are
// the notation's own.
const Kind kKinds[] = {
    {"html", "0", &ReadHTML, &ColorToHTML, LiteralKind::Html},
    {"rgb", "1", &ReadRGB, &WriteRGB, std::nullopt},
    {"cpp", "2", &ReadCpp, &ColorToString, LiteralKind::Cpp},
    {"vs", "3", &ReadVS, &ColorToVSHex, LiteralKind::VisualStudio},
    {"css", nullptr, &ReadCss, &ColorToCss, std::nullopt, true},
    {"palette", nullptr, &ReadPalette, nullptr, std::nullopt},
};

// Finds the notation by its name in any case or by its exact digit. An unknown word such as "hex"
// or "4" gives null, which callers have to turn into a usage error before they use the result.
const Kind* ParseKind(std::string_view word) {
    for (const Kind& k : kKinds)
        if (SameWord(word, k.name) || (k.digit != nullptr && word == k.digit)) return &k;
    return nullptr;
}

// Output goes through one large buffer; stdio's per-call overhead would dominate bulk runs.
class OutBuffer {
public:
    // The extra 64 bytes let a short line go past the limit without the string having to grow just
    // before it is flushed.
    explicit OutBuffer(std::FILE* f) : file_(f) { buf_.reserve(kSize + 64); }
    // A failure in this last flush can no longer be reported, so Finish asks Ok() first and
    // normally leaves nothing to write here.
    ~OutBuffer() { Flush(); }
    void Append(std::string_view text) {
        buf_.append(text);
        // The limit is tested after the text is added, so a long piece is never split; the buffer
        // just grows past 64 KiB for that moment.
        if (buf_.size() >= kSize) Flush();
    }
    void Line(std::string_view text) {
        buf_.append(text);
        buf_.push_back('\n');
        if (buf_.size() >= kSize) Flush();
    }
    void Flush() {
        // The failure is remembered for good, because a later write that succeeds cannot bring
        // back the lost text. The buffer is emptied even then, so a long run on a full disk does
        // not pile up its output in memory.
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) failed_ = true;
        buf_.clear();
    }
    // Whether everything written so far reached the file.
    bool Ok() {
        // What is still held has to go out before the verdict. fflush then empties stdio's own
        // buffer, where a full disk may show for the first time.
        Flush();
        return !failed_ && std::fflush(file_) == 0 && std::ferror(file_) == 0;
    }

private:
    static constexpr std::size_t kSize = 1 << 16;
    std::FILE* file_;
    std::string buf_;
    bool failed_ = false;
};

// Calls `line` for each line of `file` without its LF (and, if `dropCR`, without a CR before
// it), and whether an LF ended it.
template <typename LineFn>
bool ForEachLine(std::FILE* file, bool dropCR, LineFn&& line) {
    std::vector<char> chunk(1 << 16);
    // The start of a line cut off by the end of a block. If one block ends in "#40" and the next
    // starts with "80FF" and an LF, the two are joined here to "#4080FF".
    std::string pending;
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        const char* p = chunk.data();
        const char* end = p + got;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (nl == nullptr) {
                pending.append(p, end);
                break;
            }
            // Points into the block when the line lies wholly in it, which saves a copy, and into
            // `pending` otherwise. It is valid only during the call of `line`, so a callback that
            // keeps the text has to copy it.
            std::string_view text;
            if (pending.empty()) {
                text = std::string_view(p, static_cast<std::size_t>(nl - p));
            } else {
                pending.append(p, nl);
                text = pending;
            }
            // One CR at most is removed, and only at the end: "#0\r0\r" becomes "#0\r0".
            if (dropCR && !text.empty() && text.back() == '\r') text.remove_suffix(1);  // a file made on Windows
            line(text, true);
            // Only after the call, since `text` may point into `pending`.
            pending.clear();
            p = nl + 1;
        }
    }
    // A last line without an LF. A file that ends in an LF has nothing pending, so it brings no
    // extra empty line.
    if (!pending.empty()) {
        std::string_view text = pending;
        if (dropCR && text.back() == '\r') text.remove_suffix(1);
        line(text, false);
    }
    // By the time a read error is reported here, the lines before it, and the piece left pending,
    // have already been passed on.
    return std::ferror(file) == 0;
}

std::string Number(std::size_t n) { return std::to_string(n); }

struct Converter {
    // Both streams are buffered apart, so their order relative to each other on a terminal is not
    // kept. Whoever writes straight to stderr has to flush `err` first, or that text would
    // overtake messages still held here.
    OutBuffer out{stdout};
    OutBuffer err{stderr};
    bool failed = false;

    void Message(const std::string& where, bool warning, const std::string& text) {
        // The whole line is escaped, so a control character in the file name is covered as well as
        // one in the quoted text.
        err.Line(Printable("pigmento-code: " + where + ": " + (warning ? "warning: " : "") + text));
    }
};

enum class Mode { Write, Read, Convert };

// Converts items one at a time, from arguments or lines of standard input. Each non-blank item is
// read, then written as one output line; a failure is noted in `failed` and the run goes on with
// the next item.
struct ItemConverter : Converter {
    Mode mode;
    const Kind* from;
    const Kind* to;
    const char* unit;  // "item" or "line"

    ItemConverter(Mode m, const Kind* f, const Kind* t, const char* u) : mode(m), from(f), to(t), unit(u) {}

    void Item(std::size_t number, std::string_view text) {
        // A blank item is answered by a blank line and never reaches the reader, which would
        // refuse it. The caller still counts it, so the numbers in later messages stay right.
        if (text.find_first_not_of(" \t\r") == std::string_view::npos) {
            out.Line({});
            return;
        }
        try {
            if (mode == Mode::Write) {
                // An invalid integer throws before Line is called, so nothing has been written
                // when the catch below puts out its blank line.
                out.Line(to->write(StrToInt(AnsiString(text))));
                return;
            }
            const Reading r = from->read(text);
            // Leaves without an output line, unlike a blank or failed item: a palette's header has
            // no counterpart in the result.
            if (r.none) return;
            if (!r.warning.empty()) Message(std::string(unit) + " " + Number(number), true, r.warning);
            // In Read mode `to` may be the palette notation, whose `write` is null; that mode does
            // not call it. For Convert, main has already turned such a target away.
            std::string line = mode == Mode::Read ? "0x" + IntToHex(r.color, 8) : to->write(r.color);
            if (!r.name.empty()) (line += '\t') += r.name;
            out.Line(line);
        } catch (const EConvertError& e) {
            // The blank line holds the place of the failed item, so output line n still belongs to
            // input line n as long as no palette header is skipped.
            out.Line({});
            Message(std::string(unit) + " " + Number(number), false, e.Message());
            failed = true;
        }
    }
};

// Lists the literals of a text, or writes the text with them replaced.
struct LiteralConverter : Converter {
    const Kind* from;
    const Kind* to;
    bool replace;
    std::string fileName;

    LiteralConverter(const Kind* f, const Kind* t, bool r, std::string name) : from(f), to(t), replace(r), fileName(std::move(name)) {}

    // One literal at LINE:COLUMN: what replaces it, or nothing where it stays as it is.
    std::optional<AnsiString> Literal(std::string_view literal, std::size_t line, std::size_t column, bool unread) {
        // Builds the position only when a message needs it; most literals read without one.
        const auto where = [&] { return fileName + ":" + Number(line) + ":" + Number(column); };
        const auto listed = [&](std::string_view written) {
            // Does nothing while replacing, where standard output carries the text itself. The
            // literal is escaped because it may hold a line break, which would split its entry in
            // two.
            if (!replace) out.Line(Number(line) + ":" + Number(column) + "\t" + Printable(literal) + "\t" + std::string(written));
        };
        // Found as a colour function, but with a value only a browser can work out. It gets a
        // warning and an empty last field, and `failed` is left alone, so the exit status stays 0.
        if (unread) {
            Message(where(), true, Format(SUnread, {AnsiString(literal)}));
            listed({});
            return std::nullopt;
        }
        try {
            const Reading r = from->read(literal);
            if (!r.warning.empty()) Message(where(), true, r.warning);
            // Written before it is listed, so if the conversion throws, no entry appears for the
            // literal and only the message tells of it.
            AnsiString written = to->write(r.color);
            listed(written);
            return written;
        } catch (const EConvertError& e) {
            Message(where(), false, replace ? Format(SLeftAsItIs, {e.Message()}) : e.Message());
            failed = true;
            // Nothing returned tells the callers to copy the literal out unchanged.
            return std::nullopt;
        }
    }

    // The notations of the window, found in each line on its own.
    void Line(std::size_t number, std::string_view line, bool ended) {
        // Everything before `done` has been copied out. For "  Color = clBtnFace" the literal
        // starts at 10 with length 9: the first 10 bytes go out, then the replacement, and `done`
        // becomes 19.
        std::size_t done = 0;
        // Each search starts behind the previous literal, so no part of the line is used twice.
        for (auto found = FindColorLiteral(line, 0, *from->literal); found;
             found = FindColorLiteral(line, found->Start + found->Length, *from->literal)) {
            const std::string_view literal = line.substr(found->Start, found->Length);
            const auto written = Literal(literal, number, found->Start + 1, false);
            if (replace) {
                out.Append(line.substr(done, found->Start - done));
                out.Append(written ? std::string_view(*written) : literal);
                done = found->Start + found->Length;
            }
        }
        // The rest of the line, which is the whole line if nothing was found. The LF is added only
        // where there was one, so a text without a final line break stays so.
        if (replace) {
            out.Append(line.substr(done));
            if (ended) out.Append("\n");
        }
    }

    // CSS colours, found by the style sheet's tokens over the whole text; a literal may run over
    // several lines and is placed where it starts.
    void Sheet(std::string_view text) {
        // `counted` is how far line breaks have been counted and `lineStart` where the current
        // line begins. In "a{b:red;\nc:tan}" red starts at 4 and is at 1:5; then the LF at 8 makes
        // `lineStart` 9, and tan, starting at 11, is at 2:3. Each stretch is scanned once, however
        // many colours there are, but the literals have to arrive in the order of the text.
        std::size_t done = 0, line = 1, lineStart = 0, counted = 0;
        FindCssLiterals(text, [&](const CssLiteral& found) {
            for (const char* nl; (nl = static_cast<const char*>(std::memchr(text.data() + counted, '\n', found.Start - counted)));) {
                ++line;
                counted = lineStart = static_cast<std::size_t>(nl - text.data()) + 1;
            }
            // Goes to the start of the literal and not to its end, so that line breaks inside it
            // are counted when the next one is placed.
            counted = found.Start;
            const std::string_view literal = text.substr(found.Start, found.Length);
            const auto written = Literal(literal, line, found.Start - lineStart + 1, found.Unread);
            if (replace) {
                out.Append(text.substr(done, found.Start - done));
                out.Append(written ? std::string_view(*written) : literal);
                done = found.Start + found.Length;
            }
        });
        if (replace) out.Append(text.substr(done));
    }
};

// Reads all of `file` into `text`, at most `limit` bytes; false, with errno set, if it cannot.
bool ReadAll(std::FILE* file, std::string& text, std::size_t limit) {
    std::vector<char> chunk(1 << 16);
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        // Tested before the block is added, so `text` never grows past `limit`. EFBIG is set here
        // by hand, which lets the caller give this case a message of its own.
        if (text.size() + got > limit) {
            errno = EFBIG;
            return false;
        }
        text.append(chunk.data(), got);
    }
    // After a failed read, errno still holds the reason given by the system.
    return std::ferror(file) == 0;
}

// Ends a run: what could not be written is a failure, never a success.
int Finish(Converter& c) {
    // Messages go out first, so that the one about the output, written straight to stderr below,
    // comes after them.
    c.err.Flush();
    if (!c.out.Ok()) {
        std::fprintf(stderr, "pigmento-code: cannot write to standard output\n");
        return 1;
    }
    // Failed items and failed writes share status 1; 2 is kept for usage errors.
    return c.failed ? 1 : 0;
}

// Runs `list` and `replace`. All arguments are checked before the file is opened, so a usage error
// is reported without touching it.
int RunLiterals(const std::vector<std::string_view>& args) {
    const bool replace = args[0] == "replace";
    // The count has to be checked before args[1] and args[2] are read.
    if (args.size() < 3 || args.size() > 4) return Usage(std::string(args[0]) + " needs two notations and at most one file");
    const Kind* from = ParseKind(args[1]);
    const Kind* to = ParseKind(args[2]);
    if (from == nullptr) return Usage("unknown notation '" + std::string(args[1]) + "'");
    if (to == nullptr) return Usage("unknown notation '" + std::string(args[2]) + "'");
    // A bare decimal number or a palette's triple looks like any other number in a text, so these
    // notations cannot be searched for.
    if (!from->literal && !from->cssTokens) return Usage("the " + std::string(from->name) + " notation has no literal that can be told apart in a text");
    if (to->write == nullptr) return Usage("the " + std::string(to->name) + " notation is read only");
    const bool fromStdin = args.size() == 3 || args[3] == "-";
    const std::string fileName = fromStdin ? "-" : std::string(args[3]);
    // Takes the error as an argument because errno may change between the failure and the message.
    const auto cannotRead = [&](int error) {
        const std::string why = error == EFBIG ? Format(STooLarge, {AnsiString(fileName)}) : Format(SCannotRead, {AnsiString(fileName), std::strerror(error)});
        std::fprintf(stderr, "pigmento-code: %s\n", Printable(why).c_str());
    };
    std::FILE* file = stdin;
    // Opened in binary mode, so that `replace` can give back the bytes as they were.
    if (!fromStdin && (file = std::fopen(fileName.c_str(), "rb")) == nullptr) {
        cannotRead(errno);
        return 1;
    }
    LiteralConverter converter(from, to, replace, fileName);
    bool read;
    // A comment, a string or a colour function may run over several lines, so a style sheet is
    // read whole before it is searched. The other notations have literals within one line and go
    // through line by line, whatever the size of the file.
    if (from->cssTokens) {
        constexpr std::size_t kMaxSheet = std::size_t{1} << 30;
        std::string text;
        read = ReadAll(file, text, kMaxSheet);
        // A sheet that could not be read completely is not converted at all, since a piece of it
        // could be split into wrong tokens.
        if (read) converter.Sheet(text);
    } else {
        std::size_t number = 0;
        // Replacing keeps every byte of the text that is not a literal, CRs included.
        read = ForEachLine(file, false, [&](std::string_view line, bool ended) { converter.Line(++number, line, ended); });
    }
    if (!read) {
        // Saved before the flush, whose own writes could change errno. In the line by line case,
        // what was converted before the error is still put out, with status 1.
        const int error = errno;
        converter.err.Flush();
        cannotRead(error);
        converter.failed = true;
    }
    if (file != stdin) std::fclose(file);
    return Finish(converter);
}

}  // namespace

int main(int argc, char** argv) {
    // The views point into argv, which lasts until the program ends, so they can be passed on
    // freely.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    // Only when it stands alone; `--help x` goes on to the command names and ends as an unknown
    // command.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        // So short a text may wait in stdio's buffer, so a full disk shows only at this flush.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::fputs("pigmento-code 1.0\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (args.empty()) return Usage("no command given");
    if (args[0] == "list" || args[0] == "replace") return RunLiterals(args);

    Mode mode;
    // Where the items start: behind one notation for `write` and `read`, behind two for `convert`.
    std::size_t firstItem;
    const Kind* from = nullptr;
    const Kind* to = nullptr;
    // Stores what ParseKind found and tells whether it found anything.
    const auto kind = [](std::string_view word, const Kind*& k) { return (k = ParseKind(word)) != nullptr; };
    if (args[0] == "write" || args[0] == "read") {
        // The count is tested before any argument is used as a notation, so args[1] exists below.
        if (args.size() < 3) return Usage(std::string(args[0]) + " needs a notation and at least one item");
        mode = args[0] == "write" ? Mode::Write : Mode::Read;
        if (!kind(args[1], from)) return Usage("unknown notation '" + std::string(args[1]) + "'");
        // Only `write` is barred; reading a palette is what that notation is for.
        if (mode == Mode::Write && from->write == nullptr) return Usage("the " + std::string(from->name) + " notation is read only");
        // The one notation serves both ways: `write` uses it as the target and `read` as the
        // source.
        to = from;
        firstItem = 2;
    } else if (args[0] == "convert") {
        if (args.size() < 4) return Usage("convert needs two notations and at least one item");
        mode = Mode::Convert;
        if (!kind(args[1], from)) return Usage("unknown notation '" + std::string(args[1]) + "'");
        if (!kind(args[2], to)) return Usage("unknown notation '" + std::string(args[2]) + "'");
        if (to->write == nullptr) return Usage("the " + std::string(to->name) + " notation is read only");
        firstItem = 3;
    } else {
        return Usage("unknown command '" + std::string(args[0]) + "'");
    }

    // The dash has to be the only item. In `write rgb 5 -` there are four arguments where
    // firstItem + 1 is 3, so the dash is converted like any other text and fails.
    const bool fromStdin = args.size() == firstItem + 1 && args[firstItem] == "-";
    ItemConverter converter(mode, from, to, fromStdin ? "line" : "item");
    if (fromStdin) {
        std::size_t number = 0;
        // Unlike `replace`, the CR of a CR LF is dropped here, because each line is one item and
        // the CR would count as part of its text. Blank lines and palette headers are numbered
        // too, so messages give the line of the input.
        if (!ForEachLine(stdin, true, [&](std::string_view line, bool) { converter.Item(++number, line); })) {
            // Puts out the messages about earlier lines before the one written straight to stderr.
            converter.err.Flush();
            std::fprintf(stderr, "pigmento-code: cannot read standard input\n");
            converter.failed = true;
        }
    } else {
        // Items are numbered from 1, without the command and the notations.
        for (std::size_t i = firstItem; i < args.size(); ++i) converter.Item(i - firstItem + 1, args[i]);
    }
    return Finish(converter);
}

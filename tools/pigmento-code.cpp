// SPDX-License-Identifier: MIT
// pigmento-code: converts colour codes between the four notations of the picker,
// for scripts and palette work.
#include "codes/ColorText.h"
#include "codes/Exception.h"
#include "codes/IntegerText.h"
#include "codes/Notation.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns colour codes from one notation into another, or to and from integers, with one output line
// per item. main settles the mode, the notation indexes and the first item, then hands each
// argument or line of standard input to one Converter. The Converter picks reader and writer from
// the Notations table by index and gathers results and messages in separate OutBuffers. An item
// that cannot be converted costs only its own line, while a usage error ends the run before the
// first item. Standard output must be flushed before the exit status is settled, since a write
// failure may show only then.
constexpr const char* kUsage =
    "Usage: pigmento-code write NOTATION VALUE...\n"
    "       pigmento-code read NOTATION TEXT...\n"
    "       pigmento-code convert FROM TO TEXT...\n"
    "\n"
    "NOTATION, FROM and TO: 0 or html, 1 or rgb, 2 or cpp, 3 or vs (any case).\n"
    "  write    reads each VALUE as an integer (decimal, $hex, 0xhex) and prints its code\n"
    "  read     prints the colour value of each TEXT as 0x and 8 hexadecimal digits\n"
    "  convert  reads each TEXT in FROM and prints it in TO\n"
    "A single - in place of the items reads them from standard input, one a line\n"
    "(a line ending in CR LF is read without its CR).\n"
    "One output line per item; an empty line where an item failed, its message on\n"
    "standard error. Exit status: 0 all converted, 1 some failed, 2 usage error.\n";

// A usage error: what was wrong, then the usage.
int Usage(const std::string& what) {
    std::fprintf(stderr, "pigmento-code: %s\n", what.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

// Returns an index into Notations, 0 to 3, or -1 for an unknown word. The order of kNames has to
// agree with that table: both "2" and "CPP" give 2.
int ParseNotation(std::string_view word) {
    static constexpr const char* kNames[] = {"html", "rgb", "cpp", "vs"};
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '3') return word[0] - '0';
    for (int i = 0; i < 4; ++i) {
        const std::string_view name = kNames[i];
        if (word.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < word.size() && same; ++k) {
            char c = word[k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == name[k];
        }
        if (same) return i;
    }
    return -1;
}

enum class Mode { Write, Read, Convert };

// Output goes through one large buffer; stdio's per-call overhead would dominate bulk runs.
class OutBuffer {
public:
    // The 64 spare bytes let a text of 64 characters and its newline follow 65535 buffered bytes
    // without the string growing.
    explicit OutBuffer(std::FILE* f) : file_(f) { buf_.reserve(kSize + 64); }
    ~OutBuffer() { Flush(); }
    void Line(const AnsiString& text) {
        buf_.append(text);
        buf_.push_back('\n');
        if (buf_.size() >= kSize) Flush();
    }
    void Flush() {
        // A short write is remembered for good. The buffer is emptied even so, so a broken output
        // neither piles up memory nor gets the same bytes twice.
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) failed_ = true;
        buf_.clear();
    }
    // Whether everything written so far reached the file.
    bool Ok() {
        Flush();
        return !failed_ && std::fflush(file_) == 0 && std::ferror(file_) == 0;
    }

private:
    static constexpr std::size_t kSize = 1 << 16;
    std::FILE* file_;
    std::string buf_;
    bool failed_ = false;
};

struct Converter {
    Mode mode;
    int from;
    int to;
    OutBuffer out{stdout};
    OutBuffer err{stderr};
    bool failed = false;

    // The value is worked out before Line is called, so a conversion that throws EConvertError has
    // written nothing yet, and the handler's empty line keeps output line n in step with item n.
    void Item(const AnsiString& text) {
        try {
            switch (mode) {
                case Mode::Write: out.Line(Notations[static_cast<std::size_t>(to)].Write(StrToInt(text))); break;
                case Mode::Read: out.Line("0x" + IntToHex(Notations[static_cast<std::size_t>(from)].Read(text), 8)); break;
                case Mode::Convert:
                    out.Line(Notations[static_cast<std::size_t>(to)].Write(Notations[static_cast<std::size_t>(from)].Read(text)));
                    break;
            }
        } catch (const EConvertError& e) {
            out.Line(AnsiString());
            err.Line(e.Message());
            failed = true;
        }
    }

    // Cuts the input into lines across chunk borders: line gathers the pieces until a newline
    // turns up. With "12\r" at the end of one chunk and "\n" at the start of the next, the CR is
    // already in line and is still removed.
    void FromStdin() {
        std::vector<char> chunk(1 << 16);
        AnsiString line;
        std::size_t got;
        bool pending = false;
        while ((got = std::fread(chunk.data(), 1, chunk.size(), stdin)) > 0) {
            const char* p = chunk.data();
            const char* end = p + got;
            while (p < end) {
                const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
                if (nl == nullptr) {
                    line.append(p, end);
                    pending = true;
                    break;
                }
                line.append(p, nl);
                if (!line.empty() && line.back() == '\r') line.pop_back();  // a file made on Windows
                Item(line);
                line.clear();
                pending = false;
                p = nl + 1;
            }
        }
        // The last line may lack its newline. Input that ends in one leaves pending false and so
        // brings no extra empty item, whereas an empty line within the input is an item of its
        // own.
        if (pending) Item(line);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::fputs("pigmento-code 1.0\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (args.empty()) return Usage("no command given");

    Mode mode;
    std::size_t firstItem;
    int from = -1;
    int to = -1;
    const auto notation = [](std::string_view word, int& index) {
        index = ParseNotation(word);
        return index >= 0;
    };
    if (args[0] == "write" || args[0] == "read") {
        if (args.size() < 3) return Usage(std::string(args[0]) + " needs a notation and at least one item");
        mode = args[0] == "write" ? Mode::Write : Mode::Read;
        if (!notation(args[1], from)) return Usage("unknown notation '" + std::string(args[1]) + "'");
        // Write mode looks only at to and read mode only at from, so setting both serves either.
        to = from;
        firstItem = 2;
    } else if (args[0] == "convert") {
        if (args.size() < 4) return Usage("convert needs two notations and at least one item");
        mode = Mode::Convert;
        if (!notation(args[1], from)) return Usage("unknown notation '" + std::string(args[1]) + "'");
        if (!notation(args[2], to)) return Usage("unknown notation '" + std::string(args[2]) + "'");
        firstItem = 3;
    } else {
        return Usage("unknown command '" + std::string(args[0]) + "'");
    }

    Converter converter{mode, from, to};
    // The dash means standard input only as the sole item; next to others it is converted as text.
    if (args.size() == firstItem + 1 && args[firstItem] == "-") {
        converter.FromStdin();
    } else {
        for (std::size_t i = firstItem; i < args.size(); ++i) converter.Item(AnsiString(args[i]));
    }
    // Messages go out first, so that they stand before the write error below on the same stream.
    converter.err.Flush();
    if (!converter.out.Ok()) {
        std::fprintf(stderr, "pigmento-code: cannot write to standard output\n");
        return 1;
    }
    return converter.failed ? 1 : 0;
}

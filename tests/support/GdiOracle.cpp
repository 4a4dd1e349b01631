// SPDX-License-Identifier: MIT
#include "GdiOracle.h"

#include "Process.h"

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Has metafiles drawn by a Windows program under Wine and measures how far two drawings agree.
// Play writes a job list, runs the program, counts the lines it prints and loads the PPM files it
// leaves; PlayBytes does the same for metafiles held in memory. WithoutText and WithFonts change a
// copy of a metafile in place, finding their records through EachRecord. InkAgreement and
// CompareText then compare images pixel by pixel within a tolerance. Files live in a folder named
// after the process, which PlayBytes deletes at its end.
std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
// The casts to unsigned char keep a byte above 127 from being sign-extended over its neighbour.
// Nothing is checked here: the caller must know that both bytes exist.
std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
// Overwrites four bytes, lowest first, and never changes the string's length, so record offsets
// found earlier stay valid.
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}
void Put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v);
    b[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace

// Each test process works in a folder of its own: tests run side by side.
std::filesystem::path GdiOracle::WorkFolder() const {
    return std::filesystem::path(prefix_).parent_path() / ("work-" + std::to_string(getpid()));
}

// The one oracle is made at the first call and shared by later ones. Without it the result is
// null, which callers have to check, and `why` is filled if given.
GdiOracle* GdiOracle::Find([[maybe_unused]] std::string* why) {
#if defined(GDI_ORACLE_PATH) && defined(GDI_ORACLE_WINE)
    static GdiOracle oracle(GDI_ORACLE_WINE, GDI_ORACLE_PATH, GDI_ORACLE_PREFIX);
    return &oracle;
#else
    if (why != nullptr) *why = "the oracle was not built: no MinGW cross compiler or no wine64 (scripts/install-deps.sh installs both)";
    return nullptr;
#endif
}

// The result has one entry for each job, in the same order. An entry stays empty when the program
// reported an error, died on the job or left no readable image.
std::vector<std::optional<QImage>> GdiOracle::Play(const std::vector<Job>& jobs, bool withoutText) {
    std::vector<std::optional<QImage>> drawn(jobs.size());
    const std::filesystem::path work = WorkFolder() / "jobs";
    std::filesystem::create_directories(work);
    // Wine's player may fail on a hostile file and take the process with it: the jobs after the
    // one it failed on go to a new process.
    std::size_t next = 0;
    while (next < jobs.size()) {
        // The counter goes on over calls, so one object does not use a list name twice.
        const std::string list = (work / ("jobs-" + std::to_string(batch_++) + ".txt")).string();
        {
            // The inner block closes the stream, so the list is completely on disk before the
            // program starts.
            std::ofstream out(list);
            for (std::size_t i = next; i < jobs.size(); ++i) {
                char colour[8];
                // The mask drops the alpha byte, which leaves six digits and the final NUL: 7 of
                // the 8 characters.
                std::snprintf(colour, sizeof colour, "%06X", jobs[i].background & 0xFFFFFFu);
                // The program splits the line at white space, so neither path may contain a space.
                out << jobs[i].width << ' ' << jobs[i].height << ' ' << colour << ' ' << std::filesystem::absolute(jobs[i].file).string() << ' '
                    << (work / ("out-" + std::to_string(i) + ".ppm")).string() << '\n';
            }
        }
        // `env` sets these for the child alone. The empty displays keep it from opening windows,
        // and with winedbg.exe disabled a crash ends the process instead of starting the debugger.
        std::vector<std::string> argv{"env", "WINEPREFIX=" + prefix_, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml,winedbg.exe=", "DISPLAY=", "WAYLAND_DISPLAY=",
                                      wine_, program_};
        if (withoutText) argv.push_back("--no-text");
        argv.push_back(list);
        const ProcessResult run = RunProcess(argv);
        std::istringstream lines(run.out);
        std::string line;
        std::size_t done = 0;
        // One line is printed and flushed for each finished job, so the number of lines tells how
        // far the process got. An "error" line counts as finished too, and its entry stays empty.
        while (std::getline(lines, line)) {
            // The Windows program ends its lines with CR LF; with the CR left on, "ok" would not
            // match.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::size_t i = next + done;
            if (i >= jobs.size()) break;
            if (line == "ok") {
                const QString out = QString::fromStdString((work / ("out-" + std::to_string(i) + ".ppm")).string());
                QImage image(out);
                if (!image.isNull()) drawn[i] = image.convertToFormat(QImage::Format_RGB32);
                QFile::remove(out);
            }
            ++done;
        }
        std::filesystem::remove(list);
        // The job it stopped on is left undrawn.
        next += done + (next + done < jobs.size() ? 1 : 0);
    }
    return drawn;
}

std::vector<std::optional<QImage>> GdiOracle::PlayBytes(const std::vector<std::string>& files, bool withoutText, int width, int height) {
    const std::filesystem::path work = WorkFolder() / "files";
    std::filesystem::create_directories(work);
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = (work / ("picture-" + std::to_string(i))).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Play hands it on.
        std::ofstream(path, std::ios::binary) << files[i];
        Job job;
        job.file = path;
        job.width = width;
        job.height = height;
        jobs.push_back(job);
    }
    auto drawn = Play(jobs, withoutText);
    for (const Job& job : jobs) std::filesystem::remove(job.file);
    // Takes the whole folder of this process with it, including the one Play uses, so no other
    // Play may be running in the process.
    std::filesystem::remove_all(WorkFolder());
    return drawn;
}

namespace {

// Record type 1 at the start and the signature " EMF" at 40. The 44 bytes are what both reads
// need, so the size has to be tested first.
bool Enhanced(const std::string& b) { return b.size() >= 44 && U32(b, 0) == 1 && U32(b, 40) == 0x464D4520u; }

// Each record of an enhanced metafile (type, offset, size) or of a placeable Windows metafile
// (function, offset, size in bytes), in order, up to the end record or the first malformed one.
void EachRecord(const std::string& b, const std::function<void(std::uint32_t, std::size_t, std::size_t)>& each) {
    if (Enhanced(b)) {
        std::size_t at = 0;
        while (at + 8 <= b.size()) {
            const std::uint32_t type = U32(b, at), size = U32(b, at + 4);
            // A size below 8 could stop the walk from advancing. The loop's condition keeps `at`
            // within the string, so the subtraction cannot wrap.
            if (size < 8 || size % 4 != 0 || size > b.size() - at) break;
            each(type, at, size);
            if (type == 14) break;
            at += size;
        }
        return;
    }
    std::size_t at = 22;  // the placeable header, then the metafile's own
    if (b.size() < at + 18) return;
    // The second word of the metafile's header is its length in words: the usual 9 leads to 22 +
    // 18 = 40, the first record.
    at += 2 * std::size_t{U16(b, at + 2)};
    while (at + 6 <= b.size()) {
        const std::uint32_t words = U32(b, at);
        const std::uint16_t function = U16(b, at + 4);
        // Three words are the least a record has: its size in two and its function in one.
        // Comparing with half the remaining bytes avoids doubling a large 32-bit count, which
        // could overflow.
        if (words < 3 || words > (b.size() - at) / 2) break;
        each(function, at, 2 * std::size_t{words});
        if (function == 0) break;
        at += 2 * std::size_t{words};
    }
}

}  // namespace

std::string WithoutText(const std::string& metafile) {
    std::string b = metafile;
    const bool enhanced = Enhanced(b);
    // The walk reads the original while the copy is changed, so a rewritten type or count cannot
    // lead it astray.
    EachRecord(metafile, [&](std::uint32_t type, std::size_t at, std::size_t size) {
        if (enhanced) {
            // EMR_EXTTEXTOUTA/W (83, 84): the characters' count at 44; the other text records
            // (POLYTEXTOUTA/W 96, 97, SMALLTEXTOUT 108) become comments (70).
            if ((type == 83 || type == 84) && size >= 48) Put32(b, at + 44, 0);
            // Only the type changes; the record keeps its size and the next one its place.
            if (type == 96 || type == 97 || type == 108) Put32(b, at, 70);
        } else {
            // META_TEXTOUT (0x0521, the count first) and META_EXTTEXTOUT (0x0A32, the count third).
            if (type == 0x0521 && size >= 8) Put16(b, at + 6, 0);
            // The size and function take 6 bytes, y and x another 4, so the count lies at 10 and
            // the record needs 12.
            if (type == 0x0A32 && size >= 12) Put16(b, at + 10, 0);
        }
    });
    return b;
}

// `face` gets the name a font record holds and returns the one to put there. A negative `quality`
// leaves the font's own quality as it is.
std::string WithFonts(const std::string& metafile, const std::function<QString(const QString&)>& face, int quality) {
    std::string b = metafile;
    const bool enhanced = Enhanced(b);
    EachRecord(metafile, [&](std::uint32_t type, std::size_t at, std::size_t size) {
        // In the LOGFONTW the face starts at 28, so at 40 in the record, and its 32 UTF-16 units
        // end at 104. The quality at 26 is byte 38.
        if (enhanced && type == 82 && size >= 104) {  // EMR_EXTCREATEFONTINDIRECTW: the LOGFONTW at 12
            QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.data() + at + 40), 32);
            name.truncate(name.indexOf(QChar(0)) < 0 ? 32 : name.indexOf(QChar(0)));
            // At most 31 units, so that a NUL always ends the name; the loop fills the rest with
            // zeros, leaving nothing of a longer old name.
            const QString to = face(name).left(31);
            for (int i = 0; i < 32; ++i) Put16(b, at + 40 + 2 * static_cast<std::size_t>(i), i < to.size() ? to[i].unicode() : 0);
            if (quality >= 0) b[at + 38] = static_cast<char>(quality);
        } else if (!enhanced && type == 0x02FB && size >= 6 + 18) {  // META_CREATEFONTINDIRECT: the face at 18, up to 32 bytes
            // The face may be stored shorter than 32 bytes. A record of 40 bytes has 40 - 24 = 16
            // left, which allows a name of 15 characters and its NUL.
            const std::size_t room = std::min<std::size_t>(32, size - 6 - 18);
            const std::string here = b.substr(at + 24, room);
            const QByteArray to = face(QString::fromLatin1(here.substr(0, here.find('\0')))).toLatin1().left(static_cast<qsizetype>(room) - 1);
            for (std::size_t i = 0; i < room; ++i) b[at + 24 + i] = i < static_cast<std::size_t>(to.size()) ? to[static_cast<qsizetype>(i)] : '\0';
            if (quality >= 0) b[at + 6 + 16] = static_cast<char>(quality);
        }
    });
    return b;
}

double InkAgreement(const QImage& ours, const QImage& theirs, QRgb background, int levels) {
    const QImage a = ours.convertToFormat(QImage::Format_RGB32), b = theirs.convertToFormat(QImage::Format_RGB32);
    // Images of different sizes are compared over the part they share, from the top left corner.
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    const QRgb bg = background | 0xFF000000u;
    long long inked = 0, agree = 0;
    const auto near = [levels](QRgb x, QRgb y) {
        return std::abs(qRed(x) - qRed(y)) <= levels && std::abs(qGreen(x) - qGreen(y)) <= levels && std::abs(qBlue(x) - qBlue(y)) <= levels;
    };
    for (int y = 0; y < h; ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb ca = pa[x] | 0xFF000000u, cb = pb[x] | 0xFF000000u;
            // Pixels that are background in both are left out, or an almost empty picture would
            // score high whatever it drew. With 1000 pixels, 10 of them inked in either and 5
            // agreeing, the result is 0.5 and not 0.995.
            if (near(ca, bg) && near(cb, bg)) continue;
            ++inked;
            if (near(ca, cb)) ++agree;
        }
    }
    // With no ink in either picture there is nothing to disagree on, and no division by zero.
    return inked == 0 ? 1.0 : static_cast<double>(agree) / static_cast<double>(inked);
}

namespace {

// Marks with 1 the pixels where the picture with text differs from the one without by more than
// `levels` in some channel. `w` and `h` must not exceed either image; CompareText passes the
// smallest sizes.
std::vector<char> TextMask(const QImage& full, const QImage& bare, int w, int h, int levels) {
    const QImage a = full.convertToFormat(QImage::Format_RGB32), b = bare.convertToFormat(QImage::Format_RGB32);
    std::vector<char> mask(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < w; ++x)
            mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                std::abs(qRed(pa[x]) - qRed(pb[x])) > levels || std::abs(qGreen(pa[x]) - qGreen(pb[x])) > levels ||
                std::abs(qBlue(pa[x]) - qBlue(pb[x])) > levels;
    }
    return mask;
}

// Of the pixels set in `from`, how many `to` has at most `reach` pixels away.
long Met(const std::vector<char>& from, const std::vector<char>& to, int w, int h, int reach) {
    long met = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (from[static_cast<std::size_t>(y * w + x)] == 0) continue;
            bool found = false;
            // Both loops stop at the first hit, so a pixel counts once however many neighbours are
            // set. A reach of 0 looks at the same place only, 1 at the 3 x 3 pixels around it.
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    // The bounds come first, so a neighbour beyond the edge is never looked up;
                    // without them u = -1 would read the end of the row above.
                    found = u >= 0 && v >= 0 && u < w && v < h && to[static_cast<std::size_t>(v * w + u)] != 0;
                }
            met += found ? 1 : 0;
        }
    return met;
}

}  // namespace

TextAgreement CompareText(const QImage& ours, const QImage& oursBare, const QImage& theirs, const QImage& theirsBare, int levels) {
    const int w = std::min({ours.width(), oursBare.width(), theirs.width(), theirsBare.width()});
    const int h = std::min({ours.height(), oursBare.height(), theirs.height(), theirsBare.height()});
    const std::vector<char> mine = TextMask(ours, oursBare, w, h, levels), system = TextMask(theirs, theirsBare, w, h, levels);
    TextAgreement a;
    a.theirPixels = std::count(system.begin(), system.end(), 1);
    a.ourPixels = std::count(mine.begin(), mine.end(), 1);
    if (a.theirPixels > 0) {
        // A thin vertical stroke drawn one pixel to the side gives near 1 but same 0, which tells
        // a small shift from missing text.
        a.near = static_cast<double>(Met(system, mine, w, h, 1)) / static_cast<double>(a.theirPixels);
        a.same = static_cast<double>(Met(system, mine, w, h, 0)) / static_cast<double>(a.theirPixels);
    } else if (a.ourPixels > 0) {
        // We drew text where the system drew none. When neither did, the fields keep the values
        // they start with.
        a.near = a.same = 0;
    }
    // The same measure the other way round: a solid block over the system's text would bring near
    // to 1, but its surplus pixels pull ourNear down.
    if (a.ourPixels > 0) a.ourNear = static_cast<double>(Met(mine, system, w, h, 1)) / static_cast<double>(a.ourPixels);
    else if (a.theirPixels > 0) a.ourNear = 0;
    return a;
}

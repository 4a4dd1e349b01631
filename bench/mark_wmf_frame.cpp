// SPDX-License-Identifier: MIT
// mark_wmf_frame: copies a Windows metafile with two dots added at the corners of its window
// (where its first SetWindowExt record leaves it), for bench/metafile-corpus.sh. libwmf's
// wmf2svg maps the box of everything a file draws onto its SVG; with the dots in the file the
// script finds where the window landed and frames the SVG by it, as the system frames a picture.
// The dots' pen is made and deleted again at once, so the file's own objects keep their indices.
// Usage: mark_wmf_frame IN.wmf OUT.wmf   (exit status 1 when the file has no window to mark)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::uint32_t U32(const std::string& d, std::size_t at) {
    return std::uint8_t(d[at]) | std::uint8_t(d[at + 1]) << 8 | std::uint8_t(d[at + 2]) << 16 | std::uint32_t(std::uint8_t(d[at + 3])) << 24;
}
std::uint16_t U16(const std::string& d, std::size_t at) { return std::uint16_t(std::uint8_t(d[at]) | std::uint8_t(d[at + 1]) << 8); }
void Put16(std::string& d, std::size_t at, std::uint16_t v) {
    d[at] = char(v & 0xFF);
    d[at + 1] = char(v >> 8);
}
void Put32(std::string& d, std::size_t at, std::uint32_t v) {
    Put16(d, at, std::uint16_t(v & 0xFFFF));
    Put16(d, at + 2, std::uint16_t(v >> 16));
}
std::string Record(std::uint16_t function, const std::vector<std::int16_t>& params) {
    std::string r(6 + 2 * params.size(), '\0');
    Put32(r, 0, std::uint32_t(3 + params.size()));
    Put16(r, 4, function);
    for (std::size_t i = 0; i < params.size(); ++i) Put16(r, 6 + 2 * i, std::uint16_t(params[i]));
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: mark_wmf_frame IN.wmf OUT.wmf\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(in)), {});
    const std::size_t header = d.size() >= 22 && U32(d, 0) == 0x9AC6CDD7u ? 22 : 0;
    if (d.size() < header + 18) return 1;
    std::set<int> used;  // object slots in use, to find the one the dots' pen takes
    std::int16_t orgX = 0, orgY = 0;
    std::size_t at = header + 18;
    while (at + 6 <= d.size()) {
        const std::uint32_t words = U32(d, at);
        const std::uint16_t function = U16(d, at + 4);
        if (words < 3 || at + 2 * std::size_t(words) > d.size() || function == 0) return 1;
        const auto param = [&](int i) { return std::int16_t(U16(d, at + 6 + 2 * std::size_t(i))); };
        if (function == 0x020B && words >= 5) {  // SetWindowOrg: y, x
            orgY = param(0);
            orgX = param(1);
        } else if ((function & 0xFF) >= 0xF7 || function == 0x0142 || function == 0x06FF) {  // a Create… record
            int slot = 0;
            while (used.count(slot)) ++slot;
            used.insert(slot);
        } else if (function == 0x01F0 && words >= 4) {  // DeleteObject
            used.erase(param(0));
        } else if (function == 0x020C && words >= 5) {  // SetWindowExt: y, x
            const std::int16_t extY = param(0), extX = param(1);
            int slot = 0;
            while (used.count(slot)) ++slot;
            const auto x0 = orgX, y0 = orgY;
            const auto x1 = std::int16_t(orgX + extX), y1 = std::int16_t(orgY + extY);
            const std::string marks = Record(0x02FA, {0, 1, 0, 0, 0}) + Record(0x012D, {std::int16_t(slot)}) +
                                      Record(0x0325, {2, x0, y0, x0, y0}) + Record(0x0325, {2, x1, y1, x1, y1}) +
                                      Record(0x01F0, {std::int16_t(slot)});
            d.insert(at + 2 * std::size_t(words), marks);
            Put32(d, header + 6, std::uint32_t((d.size() - header) / 2));                            // mtSize
            Put16(d, header + 10, std::uint16_t(std::max<int>(U16(d, header + 10), int(used.size()) + 1)));  // mtNoObjects
            std::ofstream out(argv[2], std::ios::binary);
            out << d;
            return out ? 0 : 1;
        }
        at += 2 * std::size_t(words);
    }
    return 1;
}

// Build-time generator of the main icon: 32 x 32 pixels in 16 colours, five vertical bands.
// Writes it as XPM, which is C source the program links in and an icon format desktops read.
// Usage: make-icon OUT.xpm
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icon OUT.xpm\n");
        return 2;
    }
    struct Band {
        int width;
        char key;
        const char* colour;
    };
    const Band bands[] = {{3, 'r', "#FF0000"}, {8, 'o', "#808000"}, {9, 'l', "#00FF00"}, {8, 't', "#008080"}, {4, 'b', "#0000FF"}};
    std::string row;
    for (const Band& b : bands) row.append(static_cast<std::size_t>(b.width), b.key);

    std::FILE* f = std::fopen(argv[1], "w");
    if (f == nullptr) return 1;
    std::fprintf(f, "/* XPM */\nstatic const char* const MAINICON_xpm[] = {\n\"32 32 5 1\",\n");
    for (const Band& b : bands) std::fprintf(f, "\"%c c %s\",\n", b.key, b.colour);
    for (int y = 0; y < 32; ++y) std::fprintf(f, "\"%s\"%s\n", row.c_str(), y == 31 ? "" : ",");
    std::fprintf(f, "};\n");
    return std::fclose(f) == 0 ? 0 : 1;
}

// SPDX-License-Identifier: MIT
// Build-time generator of the main icon: five vertical bands, 32 x 32 pixels in 5 colours.
// Writes it as XPM, which is C source the program links in and an icon format desktops read;
// given a folder too, the same design for the desktop's icon theme: PNG files at the theme's
// sizes (hicolor/NxN/apps/pigmento.png; the 32-pixel one is the XPM's pixels) and an SVG file
// (hicolor/scalable/apps/pigmento.svg).
// Usage: make-icon OUT.xpm [THEME_FOLDER]
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Band {
    int width;  // of 32
    char key;
    const char* colour;
    unsigned char r, g, b;
};
const Band kBands[] = {{3, 'r', "#FF0000", 255, 0, 0},
                       {8, 'o', "#808000", 128, 128, 0},
                       {9, 'l', "#00FF00", 0, 255, 0},
                       {8, 't', "#008080", 0, 128, 128},
                       {4, 'b', "#0000FF", 0, 0, 255}};

bool WriteXpm(const char* path) {
    std::string row;
    for (const Band& b : kBands) row.append(static_cast<std::size_t>(b.width), b.key);
    std::FILE* f = std::fopen(path, "w");
    if (f == nullptr) return false;
    std::fprintf(f, "/* XPM */\nstatic const char* const MAINICON_xpm[] = {\n\"32 32 5 1\",\n");
    for (const Band& b : kBands) std::fprintf(f, "\"%c c %s\",\n", b.key, b.colour);
    for (int y = 0; y < 32; ++y) std::fprintf(f, "\"%s\"%s\n", row.c_str(), y == 31 ? "" : ",");
    std::fprintf(f, "};\n");
    return std::fclose(f) == 0;
}

// The bands scaled to `size` pixels: each band's edges at the nearest pixel.
bool WritePng(const std::filesystem::path& path, int size) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 3);
    for (int x = 0; x < size; ++x) {
        int edge = 0;
        const Band* band = &kBands[0];
        for (const Band& b : kBands) {
            edge += b.width;
            if (x * 32 < edge * size) {
                band = &b;
                break;
            }
        }
        for (int y = 0; y < size; ++y) {
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 3];
            p[0] = band->r;
            p[1] = band->g;
            p[2] = band->b;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

bool WriteSvg(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    std::fprintf(f, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">\n");
    int x = 0;
    for (const Band& b : kBands) {
        std::fprintf(f, "  <rect x=\"%d\" y=\"0\" width=\"%d\" height=\"32\" fill=\"%s\"/>\n", x, b.width, b.colour);
        x += b.width;
    }
    std::fprintf(f, "</svg>\n");
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make-icon OUT.xpm [THEME_FOLDER]\n");
        return 2;
    }
    if (!WriteXpm(argv[1])) return 1;
    if (argc == 3) {
        const std::filesystem::path theme(argv[2]);
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const auto folder = theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            std::filesystem::create_directories(folder);
            if (!WritePng(folder / "pigmento.png", size)) return 1;
        }
        std::filesystem::create_directories(theme / "scalable" / "apps");
        if (!WriteSvg(theme / "scalable" / "apps" / "pigmento.svg")) return 1;
    }
    return 0;
}

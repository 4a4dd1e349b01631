// Build-time generator of the spectrum pictures: the built-in spectrum embedded in the main
// window's description, and the nine JPEG files of the Spectren folder.
// Usage: make-spectra OUT_DIR EMBED_CPP
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {

// Computes nine 600 x 400 pictures from formulas and writes them as JPEG files; one also goes out
// as a C++ byte array. A picture is a function from x and y to an Rgb of doubles: Render calls it
// for the whole area and rounds to bytes, Encode compresses those in memory, and WriteFile saves
// the result. AllColours holds 599, 400 and its row limits as plain numbers, so a new size means
// changing those and kStops too.
constexpr int kWidth = 600;
constexpr int kHeight = 400;

struct Rgb {
    double r, g, b;
};

// The full colours of the field, stop by stop; straight blends between neighbours.
constexpr std::array<std::pair<int, std::array<int, 3>>, 11> kStops = {{
    {0, {255, 0, 0}},   {163, {255, 242, 0}}, {239, {0, 255, 7}},   {305, {10, 250, 163}},
    {330, {0, 252, 225}}, {377, {0, 192, 236}}, {458, {4, 62, 246}}, {480, {5, 28, 243}},
    {506, {34, 13, 216}}, {570, {136, 16, 117}}, {599, {215, 8, 35}},
}};

// Finds the first stop at or right of x and blends from the stop before it. At x = 81, between
// stops 0 and 163, t is 81 / 163 = 0.497 and green is 242 * 0.497 = 120. Needs x to be 0 or more.
Rgb FullColour(int x) {
    for (std::size_t i = 1; i < kStops.size(); ++i) {
        const auto& [x1, c1] = kStops[i];
        if (x > x1) continue;
        const auto& [x0, c0] = kStops[i - 1];
        const double t = static_cast<double>(x - x0) / (x1 - x0);
        return {c0[0] + (c1[0] - c0[0]) * t, c0[1] + (c1[1] - c0[1]) * t, c0[2] + (c1[2] - c0[2]) * t};
    }
    // Reached only right of the last stop, whose colour it repeats; change the two together.
    return {215, 8, 35};
}

Rgb AllColours(int x, int y) {
    if (y < 12) {
        const double v = std::round(255.0 * x / 599.0);
        return {v, v, v};
    }
    if (y == 12) return {255, 255, 255};
    const Rgb c = FullColour(x);
    if (y < 196) {
        // The share of white: 183 / 203 = 0.90 at y = 13, down to 1 / 203 at y = 195.
        const double t = (196.0 - y) / 203.0;
        return {c.r + (255 - c.r) * t, c.g + (255 - c.g) * t, c.b + (255 - c.b) * t};
    }
    // Starts at 204 / 204 = 1, the full colour, at y = 196 and ends at 1 / 204 in row 399, where
    // 255 becomes 1.
    const double t = (400.0 - y) / 204.0;
    return {c.r * t, c.g * t, c.b * t};
}

// A ramp from one colour to another across the width.
std::function<Rgb(int, int)> Ramp(Rgb from, Rgb to) {
    // Captures both colours by value, because the function outlives Ramp's parameters.
    return [from, to](int x, int) {
        const double t = x / (kWidth - 1.0);
        return Rgb{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
    };
}

// Red, green and blue ramps from black, one band each, above a band where all three mix.
Rgb RgbBands(int x, int y) {
    const double v = 255.0 * x / (kWidth - 1.0);
    // Integer division makes bands of 100 rows: y = 99 yields 0, y = 100 yields 1.
    switch (y * 4 / kHeight) {
        case 0: return {v, 0, 0};
        case 1: return {0, v, 0};
        case 2: return {0, 0, v};
        default: {
            // Runs from 0 at y = 300 to 255 at y = 399.
            const double u = 255.0 * (y - 3 * kHeight / 4) / (kHeight / 4 - 1.0);
            return {v, u, 255 - v};
        }
    }
}

std::vector<unsigned char> Render(const std::function<Rgb(int, int)>& pixel) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = pixel(x, y);
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            // The clamp has to come before the cast, which would wrap 256 to 0.
            p[0] = static_cast<unsigned char>(std::clamp(std::lround(c.r), 0L, 255L));
            p[1] = static_cast<unsigned char>(std::clamp(std::lround(c.g), 0L, 255L));
            p[2] = static_cast<unsigned char>(std::clamp(std::lround(c.b), 0L, 255L));
        }
    return rgb;
}

// Baseline JFIF, YCbCr with 2 x 2 subsampled chroma.
std::vector<unsigned char> Encode(const std::vector<unsigned char>& rgb, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // Set before jpeg_create_compress, which may already report errors through it. The standard
    // handler ends the program on a fatal error, so Encode has no failure result.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Given a null buffer, the library allocates one itself. The pointer and size are final only
    // after jpeg_finish_compress, and freeing the buffer is left to the caller.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Component 0 is luma; doubling its factors leaves chroma at half the resolution both ways.
    // This must follow jpeg_set_defaults, which sets the factors itself.
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&rgb[static_cast<std::size_t>(cinfo.next_scanline) * kWidth * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> bytes(out, out + size);
    std::free(out);
    return bytes;
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, and its result counts because buffered bytes may fail
    // only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-spectra OUT_DIR EMBED_CPP\n");
        return 2;
    }
    const std::string dir = argv[1];
    constexpr int kQuality = 95;
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};
    const std::vector<unsigned char> builtIn = Encode(Render(AllColours), kQuality);
    const std::pair<const char*, std::function<Rgb(int, int)>> files[] = {
        {"graustufen.jpg", Ramp(black, white)},  {"rotweiss.jpg", Ramp(red, white)},
        {"rotschwarz.jpg", Ramp(red, black)},    {"gruenweiss.jpg", Ramp(green, white)},
        {"gruenschwarz.jpg", Ramp(green, black)}, {"blauweiss.jpg", Ramp(blue, white)},
        {"blauschwarz.jpg", Ramp(blue, black)},  {"rgb.jpg", RgbBands},
    };
    bool ok = WriteFile(dir + "/allefarben.jpg", builtIn);
    // WriteFile stands before the && so that one failure does not skip the remaining files.
    for (const auto& [name, pixel] : files) ok = WriteFile(dir + "/" + name, Encode(Render(pixel), kQuality)) && ok;

    // The extern lines give both constants external linkage; in C++ a const at namespace scope is
    // otherwise local to its source file.
    std::string cpp = "// Generated by make-spectra: the built-in spectrum, a baseline JFIF JPEG.\n"
                      "#include <cstddef>\n\nextern const unsigned char kSpectrumJpeg[];\nextern const std::size_t kSpectrumJpegSize;\n"
                      "const unsigned char kSpectrumJpeg[] = {";
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
        if (i % 20 == 0) cpp += "\n   ";
        char number[8];
        std::snprintf(number, sizeof number, " %u,", static_cast<unsigned>(builtIn[i]));
        cpp += number;
    }
    cpp += "\n};\nconst std::size_t kSpectrumJpegSize = sizeof kSpectrumJpeg;\n";
    ok = WriteFile(argv[2], std::vector<unsigned char>(cpp.begin(), cpp.end())) && ok;
    if (!ok) {
        std::fprintf(stderr, "make-spectra: cannot write the pictures\n");
        return 1;
    }
    return 0;
}

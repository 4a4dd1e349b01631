// SPDX-License-Identifier: MIT
#include "BrokenPictures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string JpegWithUndefinedHuffmanTables(std::string jpeg) {
    const std::size_t sos = jpeg.find("\xFF\xDA");
    if (sos == std::string::npos || sos + 5 >= jpeg.size()) return jpeg;
    const int components = static_cast<unsigned char>(jpeg[sos + 4]);
    // The component count sits at sos + 4, followed by two bytes per component, the id and then
    // the table numbers. With three components the bytes at 6, 8 and 10 past the marker change;
    // 0x33 names table 3 for both DC and AC.
    for (int i = 0; i < components && sos + 6 + 2 * i < jpeg.size(); ++i) jpeg[sos + 6 + 2 * i] = '\x33';
    return jpeg;
}

std::string IconWithImagePastTheEnd() {
    std::string b("\0\0\1\0\1\0", 6);                  // an icon file with one image
    b += std::string("\x10\x10\0\0\1\0\x20\0", 8);     // 16 x 16, 32 bits
    b += std::string("\x28\0\0\0", 4);                 // 40 bytes
    // 0xE8 0x03 is 1000 in little-endian order, while the whole file has 6 + 16 = 22 bytes.
    b += std::string("\xE8\x03\0\0", 4);               // at offset 1000, past the end
    return b;
}

bool WriteCmykJpeg(const std::string& path) {
    return std::system(("convert -size 40x30 xc:orange -colorspace CMYK '" + path + "'").c_str()) == 0;
}

void WriteMixedPictureFolder(const std::string& folder, const std::string& jpeg) {
    std::filesystem::create_directories(folder + "/ordner.jpg");
    const std::string dir = folder + "/";
    std::ofstream(dir + "gut.jpg", std::ios::binary) << jpeg;
    std::ofstream(dir + "kurz.jpg", std::ios::binary) << jpeg.substr(0, jpeg.size() / 2);
    std::ofstream(dir + "huffman.jpg", std::ios::binary) << JpegWithUndefinedHuffmanTables(jpeg);
    std::ofstream(dir + "offset.ico", std::ios::binary) << IconWithImagePastTheEnd();
    // Opening the stream creates the file; nothing is written, so it stays at zero bytes.
    std::ofstream(dir + "leer.bmp").flush();
    // Where convert fails, the name still gets a picture that fails at decoding.
    if (!WriteCmykJpeg(dir + "cmyk.jpg")) std::ofstream(dir + "cmyk.jpg", std::ios::binary) << JpegWithUndefinedHuffmanTables(jpeg);
}

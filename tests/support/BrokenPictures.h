// SPDX-License-Identifier: MIT
#pragma once
// Picture files that load but fail when first drawn, as a user's folder holds them, and a folder
// that mixes them with good files for tests that open pictures at random.
#include <string>

// The scan names Huffman tables 3, which no segment defines: "JPEG error #50." at decoding.
std::string JpegWithUndefinedHuffmanTables(std::string jpeg);
// An icon file whose one image lies past the end: "Stream read error." at the first drawing.
std::string IconWithImagePastTheEnd();
// A CMYK JPEG made by ImageMagick at `path`: "JPEG error #27." at decoding. False if it cannot.
bool WriteCmykJpeg(const std::string& path);

// Into `folder`: gut.jpg (`jpeg`), kurz.jpg (cut in half), huffman.jpg, offset.ico, leer.bmp
// (empty), cmyk.jpg and a folder named ordner.jpg.
void WriteMixedPictureFolder(const std::string& folder, const std::string& jpeg);

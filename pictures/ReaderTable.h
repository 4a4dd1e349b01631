// SPDX-License-Identifier: MIT
#pragma once
// The reader table: which reader reads a file, by the file name's extension; and reading a
// picture file through it.
#include "Graphic.h"
#include "PictureMemory.h"

#include "codes/AnsiString.h"

#include <memory>
#include <string>
#include <vector>

// The reader table: one entry per readable file kind, looked up from the last entry to the first.
struct TFileFormat {
    std::string Extension;  // lower case, without the dot
    std::string Description;
    std::unique_ptr<TGraphic> (*Create)();
};

const std::vector<TFileFormat>& FileFormats();

inline constexpr const char* SUnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* SFOpenError = "Cannot open file %s";

// The extension of a file name: the text after its last dot when no separator follows it.
AnsiString PictureExtension(const AnsiString& fileName);
struct PictureFileBytes {
    std::string bytes;
    MemoryLease lease;  // the bytes' share of the picture memory budget
};
// A picture file's bytes; EFOpenError when it is not a regular file that can be read.
PictureFileBytes ReadPictureBytes(const AnsiString& fileName);
// Reads a file through the reader table into a new graphic.
std::unique_ptr<TGraphic> ReadPictureFile(const AnsiString& fileName);

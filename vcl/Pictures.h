// SPDX-License-Identifier: MIT
#pragma once
// Pictures linked into the program's window descriptions, registered by name.
#include "Graphics.h"
#include "PictureMemory.h"

#include <memory>
#include <string>
#include <vector>

using PictureFactory = std::unique_ptr<TGraphic> (*)();

void RegisterPictureResource(const std::string& name, PictureFactory factory);
// The named picture; EInvalidGraphic when no such picture is linked in.
std::unique_ptr<TGraphic> LoadPictureResource(const std::string& name);

struct PictureResource {
    PictureResource(const char* name, PictureFactory factory) { RegisterPictureResource(name, factory); }
};

// The reader table: one entry per readable file kind, looked up from the last entry to the first.
struct TFileFormat {
    std::string Extension;  // lower case, without the dot
    std::string Description;
    std::unique_ptr<TGraphic> (*Create)();
};

void RegisterFileFormat(const TFileFormat& format);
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

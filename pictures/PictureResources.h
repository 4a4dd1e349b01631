// SPDX-License-Identifier: MIT
#pragma once
// Pictures linked into the program's window descriptions, registered by name.
#include "Graphic.h"

#include <memory>
#include <string>

inline constexpr const char* SResourceNotFound = "Picture resource %s not found";

using PictureFactory = std::unique_ptr<TGraphic> (*)();

void RegisterPictureResource(const std::string& name, PictureFactory factory);
// The named picture; EInvalidGraphic when no such picture is linked in.
std::unique_ptr<TGraphic> LoadPictureResource(const std::string& name);

struct PictureResource {
    PictureResource(const char* name, PictureFactory factory) { RegisterPictureResource(name, factory); }
};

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
// Makes the named picture now and starts what a drawing stretched over `area` will need
// (TGraphic::DecodeAhead); the next LoadPictureResource of that name hands this one out. Does
// nothing for a name that is not linked in: loading it reports that.
void PreparePictureResource(const std::string& name, const QSize& area);

struct PictureResource {
    PictureResource(const char* name, PictureFactory factory) { RegisterPictureResource(name, factory); }
};

// SPDX-License-Identifier: MIT
#include "PictureResources.h"

#include "codes/Exception.h"
#include "codes/Format.h"

#include <map>

namespace {
std::map<std::string, PictureFactory>& Registry() {
    static std::map<std::string, PictureFactory> pictures;
    return pictures;
}
}  // namespace

void RegisterPictureResource(const std::string& name, PictureFactory factory) { Registry()[name] = factory; }

std::unique_ptr<TGraphic> LoadPictureResource(const std::string& name) {
    const auto it = Registry().find(name);
    if (it == Registry().end()) throw EInvalidGraphic(Format(SResourceNotFound, {name}));
    return it->second();
}

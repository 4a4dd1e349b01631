// SPDX-License-Identifier: MIT
#include "PictureResources.h"

#include "codes/Exception.h"
#include "codes/Format.h"

#include <map>

namespace {
// Maps names to factories, and keeps pictures made ahead in a second table that
// LoadPictureResource tries before it turns to the factories. Both tables are created on first
// use, so registration from a static object's constructor finds its table ready.
std::map<std::string, PictureFactory>& Registry() {
    static std::map<std::string, PictureFactory> pictures;
    return pictures;
}
std::map<std::string, std::unique_ptr<TGraphic>>& Prepared() {
    static std::map<std::string, std::unique_ptr<TGraphic>> pictures;
    return pictures;
}
}  // namespace

void RegisterPictureResource(const std::string& name, PictureFactory factory) { Registry()[name] = factory; }

void PreparePictureResource(const std::string& name, const QSize& area) {
    const auto it = Registry().find(name);
    // A picture already waiting is kept, even when `area` differs this time.
    if (it == Registry().end() || Prepared().count(name) != 0) return;
    auto graphic = it->second();
    graphic->DecodeAhead(area);
    Prepared()[name] = std::move(graphic);
}

std::unique_ptr<TGraphic> LoadPictureResource(const std::string& name) {
    if (const auto prepared = Prepared().find(name); prepared != Prepared().end()) {
        auto graphic = std::move(prepared->second);
        // A prepared picture is handed out once; a later load calls the factory unless the name
        // was prepared again.
        Prepared().erase(prepared);
        return graphic;
    }
    const auto it = Registry().find(name);
    if (it == Registry().end()) throw EInvalidGraphic(Format(SResourceNotFound, {name}));
    return it->second();
}

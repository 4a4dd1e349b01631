// SPDX-License-Identifier: MIT
// The built-in spectrum, linked into the main window's description.
#include "JpegGraphic.h"
#include "PictureResources.h"

#include <cstddef>
#include <string>

extern const unsigned char kSpectrumJpeg[];
extern const std::size_t kSpectrumJpegSize;

namespace {

std::unique_ptr<TGraphic> BuiltInSpectrum() {
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->LoadFromBytes(std::string(reinterpret_cast<const char*>(kSpectrumJpeg), kSpectrumJpegSize));
    return jpeg;
}
const PictureResource spectrum("Spectrum", &BuiltInSpectrum);

}  // namespace

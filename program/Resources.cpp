// SPDX-License-Identifier: MIT
// The program's linked-in resources: the main icon and the built-in spectrum.
#include "Jpeg.h"
#include "Pictures.h"
#include "Resources.h"

#include "MAINICON.xpm"

#include <cstddef>
#include <string>

extern const unsigned char kSpectrumJpeg[];
extern const std::size_t kSpectrumJpegSize;

namespace {

const IconResource mainIcon("MAINICON", MAINICON_xpm);

std::unique_ptr<TGraphic> BuiltInSpectrum() {
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->LoadFromBytes(std::string(reinterpret_cast<const char*>(kSpectrumJpeg), kSpectrumJpegSize));
    return jpeg;
}
const PictureResource spectrum("Spectrum", &BuiltInSpectrum);

}  // namespace

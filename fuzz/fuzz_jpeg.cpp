// SPDX-License-Identifier: MIT
// TJPEGImage: loading, drawing in the picture area, at its own size and as a preview; any bytes
// give a picture or one of the framework's exceptions, within the picture memory budget.
#include "JpegGraphic.h"
#include "PictureFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartPictureFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TJPEGImage picture;
    return FuzzPicture(picture, data, size);
}

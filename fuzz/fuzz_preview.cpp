// SPDX-License-Identifier: MIT
// The dialog's preview path: the first byte picks an entry of the reader table, the rest is the
// file; the picture loads and is drawn as the preview pane draws it.
#include "PictureFuzzing.h"
#include "ReaderTable.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartPictureFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& formats = FileFormats();
    std::unique_ptr<TGraphic> picture = formats[data[0] % formats.size()].Create();
    return FuzzPicture(*picture, data + 1, size - 1);
}

// SPDX-License-Identifier: MIT
// The Windows metafile's records and what each does.
#include "MetafileCanvas.h"
#include "MetafilePlay.h"

#include <algorithm>

namespace {

// A record's size in 16-bit words, then its function ([MS-WMF] 2.3).
std::optional<RecordFormat::Framed> Frame(MetafileRecord& head, std::size_t left) {
    const std::uint32_t words = head.U32();
    const std::uint16_t function = head.U16();
    if (words < 3 || words > left / 2) return std::nullopt;
    return RecordFormat::Framed{function, static_cast<std::size_t>(words) * 2};
}

// One record, handed to the concern it belongs to; false ends the picture.
bool Play(MetafileCanvas& canvas, std::uint32_t kind, MetafileRecord& r) {
    const auto function = static_cast<WmfRecord>(kind);
    if (function == WmfRecord::Eof) return false;  // [MS-WMF] 2.3.2.1 META_EOF
    for (const auto play : {PlayWmfState, PlayWmfShapes, PlayWmfClip, PlayWmfText, PlayWmfBitmaps})
        if (play(canvas, function, r)) break;
    return true;  // any other record is not ours to draw: skipped
}

}  // namespace

void PlayWindowsMetafile(MetafileCanvas& canvas, const std::string& data, std::size_t start) {
    if (data.size() < start + 18) return;
    MetafileRecord header(data, start, 18);  // [MS-WMF] 2.3.2.2 META_HEADER
    header.U16();  // type
    const std::size_t headerWords = std::max<std::size_t>(header.U16(), 9);
    header.Seek(10);
    canvas.Objects().SetCapacity(header.U16());  // the number of objects
    PlayRecords(canvas, data, start + headerWords * 2, {6, Frame, Play});
}

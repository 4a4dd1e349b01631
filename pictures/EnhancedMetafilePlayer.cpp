// SPDX-License-Identifier: MIT
// The enhanced metafile's records and what each does.
#include "MetafileCanvas.h"
#include "MetafilePlay.h"

namespace {

// A record's type and its size in bytes, a whole number of 32-bit words ([MS-EMF] 2.3).
std::optional<RecordFormat::Framed> Frame(MetafileRecord& head, std::size_t left) {
    const std::uint32_t type = head.U32(), size = head.U32();
    if (size < 8 || size % 4 != 0 || size > left) return std::nullopt;
    return RecordFormat::Framed{type, size};
}

// One record, handed to the concern it belongs to; false ends the picture.
bool Play(MetafileCanvas& canvas, std::uint32_t kind, MetafileRecord& r) {
    const auto type = static_cast<EmfRecord>(kind);
    if (type == EmfRecord::Eof) return false;  // [MS-EMF] 2.3.4.1 EMR_EOF
    for (const auto play : {PlayEmfState, PlayEmfShapes, PlayEmfPaths, PlayEmfClip, PlayEmfText, PlayEmfBitmaps})
        if (play(canvas, type, r)) break;
    return true;  // any other record is not ours to draw: skipped
}

}  // namespace

void PlayEnhancedMetafile(MetafileCanvas& canvas, const std::string& data) {
    if (data.size() >= 58) {
        MetafileRecord header(data, 0, 58);
        header.Seek(56);
        canvas.Objects().SetCapacity(header.U16());  // nHandles of the 2.2.9 Header in 2.3.4.2 EMR_HEADER
    }
    PlayRecords(canvas, data, 0, {8, Frame, Play});
}

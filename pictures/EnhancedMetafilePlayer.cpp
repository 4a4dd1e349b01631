// SPDX-License-Identifier: MIT
// The enhanced metafile's records and what each does.
#include "MetafileCanvas.h"
#include "MetafilePlay.h"

namespace {

// One record, handed to the concern it belongs to; false ends the picture.
bool Play(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r) {
    if (type == EmfRecord::Eof) return false;
    for (const auto play : {PlayEmfState, PlayEmfShapes, PlayEmfPaths, PlayEmfClip, PlayEmfText, PlayEmfBitmaps})
        if (play(canvas, type, r)) break;
    return true;  // any other record is not ours to draw: skipped
}

}  // namespace

void PlayEnhancedMetafile(MetafileCanvas& canvas, const std::string& data) {
    if (data.size() >= 58) {
        MetafileRecord header(data, 0, 58);
        header.Seek(56);
        canvas.Objects().SetCapacity(header.U16());  // nHandles
    }
    std::size_t at = 0;
    while (at + 8 <= data.size()) {
        MetafileRecord head(data, at, 8);
        const std::uint32_t type = head.U32(), size = head.U32();
        if (size < 8 || size % 4 != 0 || size > data.size() - at) return;
        MetafileRecord r(data, at, size);
        r.Seek(8);
        try {
            canvas.Meter().Charge(work_cost::kRecord);
            if (!Play(canvas, static_cast<EmfRecord>(type), r)) return;
        } catch (const EndOfPicture&) {
            return;
        } catch (const WorkSpent&) {
            return;
        }
        at += size;
    }
}

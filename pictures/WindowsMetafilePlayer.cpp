// SPDX-License-Identifier: MIT
// The Windows metafile's records and what each does.
#include "MetafileCanvas.h"
#include "MetafilePlay.h"

#include <algorithm>

namespace {

// One record, handed to the concern it belongs to; false ends the picture.
bool Play(MetafileCanvas& canvas, WmfRecord function, MetafileRecord& r) {
    if (function == WmfRecord::Eof) return false;
    for (const auto play : {PlayWmfState, PlayWmfShapes, PlayWmfClip, PlayWmfText, PlayWmfBitmaps})
        if (play(canvas, function, r)) break;
    return true;  // any other record is not ours to draw: skipped
}

}  // namespace

void PlayWindowsMetafile(MetafileCanvas& canvas, const std::string& data, std::size_t start) {
    if (data.size() < start + 18) return;
    MetafileRecord header(data, start, 18);
    header.U16();  // type
    const std::size_t headerWords = std::max<std::size_t>(header.U16(), 9);
    header.Seek(10);
    canvas.Objects().SetCapacity(header.U16());  // the number of objects
    std::size_t at = start + headerWords * 2;
    while (at + 6 <= data.size()) {
        MetafileRecord head(data, at, 6);
        const std::uint32_t words = head.U32();
        const std::uint16_t function = head.U16();
        if (words < 3 || words > (data.size() - at) / 2) return;
        MetafileRecord r(data, at, static_cast<std::size_t>(words) * 2);
        r.Seek(6);
        try {
            canvas.Meter().Charge(work_cost::kRecord);
            if (!Play(canvas, static_cast<WmfRecord>(function), r)) return;
        } catch (const EndOfPicture&) {
            return;
        } catch (const WorkSpent&) {
            return;
        }
        at += static_cast<std::size_t>(words) * 2;
    }
}

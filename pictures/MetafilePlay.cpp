// SPDX-License-Identifier: MIT
// The record loop both metafile players walk.
#include "MetafilePlay.h"

#include "MetafileCanvas.h"
#include "MetafileRecord.h"

// Plays the records in order until one ends the picture. It relies on format.frame giving a size
// no smaller than the head and no larger than the bytes left: a size of zero would play the same
// record for ever.
void PlayRecords(MetafileCanvas& canvas, const std::string& data, std::size_t at, const RecordFormat& format) {
    while (at + format.headBytes <= data.size()) {
        MetafileRecord head(data, at, format.headBytes);
        const std::optional<RecordFormat::Framed> framed = format.frame(head, data.size() - at);
        if (!framed) return;
        MetafileRecord r(data, at, framed->size);
        r.Seek(format.headBytes);
        try {
            canvas.Meter().Charge(work_cost::kRecord);
            if (!format.play(canvas, framed->kind, r)) return;
        } catch (const EndOfPicture&) {
            return;
        } catch (const WorkSpent&) {
            return;
        }
        at += framed->size;
    }
}

// SPDX-License-Identifier: MIT
// The two players: the one record loop, and each format's framing of its records and the
// concerns it hands them to.
#include "MetafileCanvas.h"
#include "MetafilePlay.h"
#include "MetafileRecord.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// How a format frames its records, for the one loop both players walk.
struct RecordFormat {
    std::size_t headBytes;  // a record's head: its kind and its size
    // A record's kind and size in bytes from its head, with `left` bytes of the file from the
    // record's start; none when no record of that size fits there.
    struct Framed {
        std::uint32_t kind;
        std::size_t size;
    };
    std::optional<Framed> (*frame)(MetafileRecord& head, std::size_t left);
    // One record, read past its head; false ends the picture.
    bool (*play)(MetafileCanvas& canvas, std::uint32_t kind, MetafileRecord& r);
};
// Walks the records from `at` in order, each paid for before it is played. The picture ends at
// a record that does not fit the file, at the format's end record, past the limits and when the
// meter is spent.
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

// --- enhanced metafiles ---------------------------------------------------------------------

namespace emf {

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

}  // namespace emf

}  // namespace

void PlayEnhancedMetafile(MetafileCanvas& canvas, const std::string& data) {
    if (data.size() >= 58) {
        MetafileRecord header(data, 0, 58);
        header.Seek(56);
        canvas.Objects().SetCapacity(header.U16());  // nHandles of the 2.2.9 Header in 2.3.4.2 EMR_HEADER
    }
    PlayRecords(canvas, data, 0, {8, emf::Frame, emf::Play});
}

// --- Windows metafiles ----------------------------------------------------------------------

namespace {
namespace wmf {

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

}  // namespace wmf
}  // namespace

void PlayWindowsMetafile(MetafileCanvas& canvas, const std::string& data, std::size_t start) {
    if (data.size() < start + 18) return;
    MetafileRecord header(data, start, 18);  // [MS-WMF] 2.3.2.2 META_HEADER
    header.U16();  // type
    const std::size_t headerWords = std::max<std::size_t>(header.U16(), 9);
    header.Seek(10);
    canvas.Objects().SetCapacity(header.U16());  // the number of objects
    PlayRecords(canvas, data, start + headerWords * 2, {6, wmf::Frame, wmf::Play});
}

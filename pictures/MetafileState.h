// SPDX-License-Identifier: MIT
#pragma once
// The drawing state of a metafile: pens, brushes, fonts, colours, mapping, clip and the object
// table that holds what the records create.
#include "Pixels.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

// A Windows metafile's objects: a 16-bit index selects them.
inline constexpr std::uint32_t kMaxWindowsObjects = 65'535;

// The pen styles, end caps and joins (the formats' PS_ values, caps and joins shifted down).
enum PenStyle : int { kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsDashDot = 3, kPsDashDotDot = 4, kPsNull = 5, kPsInsideFrame = 6, kPsUserStyle = 7, kPsAlternate = 8 };
enum class PenCap : int { Round = 0, Square = 1, Flat = 2 };
enum class PenJoin : int { Round = 0, Bevel = 1, Miter = 2 };

// The cap and join a pen's style names (PS_ENDCAP_ bits 8 to 11, PS_JOIN_ bits 12 to 15).
inline PenCap PenCapOf(std::uint32_t style) {
    const std::uint32_t cap = (style >> 8) & 0xF;
    return cap == 1 ? PenCap::Square : cap == 2 ? PenCap::Flat : PenCap::Round;
}
inline PenJoin PenJoinOf(std::uint32_t style) {
    const std::uint32_t join = (style >> 12) & 0xF;
    return join == 1 ? PenJoin::Bevel : join == 2 ? PenJoin::Miter : PenJoin::Round;
}

// A pen as a LogPen ([MS-EMF] 2.2.19), a LogPenEx (2.2.20) or a Pen Object ([MS-WMF] 2.2.1.4)
// gives it.
struct PenSpec {
    int style = kPsSolid;
    double width = 1;
    QColor color = Qt::black;
    // ExtCreatePen's: a geometric pen keeps its style at any width; its caps, its joins and the
    // dash lengths of PS_USERSTYLE (in logical units for a geometric pen, pixels for a cosmetic one).
    bool geometric = false;
    PenCap cap = PenCap::Round;
    PenJoin join = PenJoin::Round;
    std::vector<double> dashes;
};

// A pattern brush's bitmap, tiled on the surface's pixels: RGB32, or for a monochrome brush its
// two indices (Indexed8), which take the text and background colours when it fills.
struct PatternSpec {
    LeasedImage image;
    bool mono = false;
    // A monochrome pattern in the colours it last filled with: made once for each pair.
    mutable LeasedImage tile;
    mutable QRgb fore = 0, back = 0;
};

// A brush as a LogBrushEx ([MS-EMF] 2.2.12) or a LogBrush Object ([MS-WMF] 2.2.2.10) gives it,
// or a pattern brush of a DIB.
struct BrushSpec {
    int style = 0;  // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2, BS_PATTERN 3 (a bitmap)
    int hatch = 0;
    QColor color = Qt::white;
    std::shared_ptr<const PatternSpec> pattern;  // BS_PATTERN; shared by the table and the states
};

// A font as a LogFont ([MS-EMF] 2.2.13) or a Font Object ([MS-WMF] 2.2.1.2) gives it.
struct FontSpec {
    double height = 0;  // below 0: the characters' height; above: the cell's, leading included
    double width = 0;   // the characters' average width; 0: the face's own at that height
    double escapement = 0;  // tenths of a degree, counter-clockwise from the x axis
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    int charset = 0;   // ANSI_CHARSET 0, DEFAULT_CHARSET 1, SYMBOL_CHARSET 2, ...
    int quality = 0;   // DEFAULT_QUALITY 0, ... NONANTIALIASED_QUALITY 3, ANTIALIASED_QUALITY 4, ...
    QString face;
};

using GdiObject = std::variant<std::monostate, PenSpec, BrushSpec, FontSpec>;

// Where drawing may go, on the surface; none: everywhere. The meta region limits it too.
struct ClipRegions {
    std::optional<QRegion> clip, meta;
};

struct DcState {
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    bool opaque = true;
    bool winding = false;
    int rop2 = 13;         // R2_COPYPEN: how a pen or brush meets what is there
    int stretchMode = 1;   // BLACKONWHITE: how a shrunk bitmap keeps its pixels
    double miterLimit = 10;
    std::uint32_t textAlign = 0;
    int mapMode = 1;  // MM_TEXT
    QPointF windowOrg{0, 0}, viewportOrg{0, 0};
    QSizeF windowExt{1, 1}, viewportExt{1, 1};
    QTransform world;
    QPointF position{0, 0};
    ClipRegions clip;
};

// How a region combines with the clip (the formats' RGN_ modes).
enum class ClipMode { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

// Objects by index: an enhanced metafile names each one's index, a Windows metafile's new
// object takes the lowest free one. The table has the indices the file's header declares (as
// the system makes it), at most kMaxWindowsObjects; an object at any other index is not made.
// Each entry holds a lease on the budget for as long as it stands.
class ObjectTable {
public:
    void SetCapacity(std::uint32_t indices) { capacity_ = std::min(indices, kMaxWindowsObjects); }
    void Put(std::uint32_t index, const GdiObject& object);
    void PutInLowestFree(const GdiObject& object);
    const GdiObject* Find(std::uint32_t index) const;
    void Delete(std::uint32_t index);

private:
    struct Entry {
        GdiObject object;
        MemoryLease lease;
    };
    std::map<std::uint32_t, Entry> objects_;
    std::set<std::uint32_t> freed_;  // free indices below end_
    std::uint32_t end_ = 0;          // every index from here on is free
    std::uint32_t capacity_ = kMaxWindowsObjects;
};

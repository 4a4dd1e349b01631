// SPDX-License-Identifier: MIT
// The canvas's drawing state: selecting objects, saved states and what drawing costs the meter;
// and the records of state and objects.
#include "MetafileCanvas.h"
#include "MetafilePlay.h"

#include "PictureMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void MetafileCanvas::Select(const GdiObject& o) {
    if (auto* pen = std::get_if<PenSpec>(&o)) dc_.pen = *pen;
    if (auto* brush = std::get_if<BrushSpec>(&o)) dc_.brush = *brush;
    if (auto* font = std::get_if<FontSpec>(&o)) dc_.font = *font;
}

void MetafileCanvas::Save() {
    // At the limit nothing is pushed, so a later Restore(-1) returns to the last state that was
    // stored, not to the ignored one.
    if (saved_.size() < kMaxSavedStates) saved_.push_back(dc_);
}

void MetafileCanvas::Restore(std::int64_t n) {
    // With three states saved, -1 gives index 2 and 1 gives index 0; 0 gives -1, which is rejected
    // below.
    const std::int64_t index = n < 0 ? static_cast<std::int64_t>(saved_.size()) + n : n - 1;
    if (index < 0 || index >= static_cast<std::int64_t>(saved_.size())) return;
    dc_ = saved_[static_cast<std::size_t>(index)];
    // Drops the restored state along with those saved after it, so each can be restored only once.
    saved_.resize(static_cast<std::size_t>(index));
}

void MetafileCanvas::SpendPoints(std::size_t points) {
    // points_ never passes the picture's limit, so the subtraction cannot wrap, whereas adding a
    // huge count to points_ could.
    if (points > kMaxPointsPerCall || points > kMaxPointsPerPicture - points_) throw EndOfPicture{};
    points_ += points;
}

void MetafileCanvas::SpendText(std::size_t characters) {
    if (characters > kMaxTextPerCall || characters > kMaxTextPerPicture - text_) throw EndOfPicture{};
    text_ += characters;
}

void MetafileCanvas::SpendDrawing(const QRectF& deviceBounds, std::size_t edges) {
    const QRectF drawn = deviceBounds.intersected(SurfaceBounds());
    const double rows = std::max(drawn.height(), 1.0);
    Spend(std::max(drawn.width(), 1.0) * rows * work_cost::kPixel + work_cost::kEdgeRow * static_cast<double>(edges) * rows);
}

QRectF MetafileCanvas::SurfaceBounds() const {
    return p_.hasClipping() ? p_.clipBoundingRect() : QRectF(0, 0, p_.device()->width(), p_.device()->height());
}

// --- the records of state and objects --------------------------------------------------------

namespace {

BrushSpec Solid(int style, const QColor& color) {
    BrushSpec brush;
    brush.style = style;
    brush.color = color;
    return brush;
}

PenSpec StockPen(int style, const QColor& color) {
    PenSpec pen;
    pen.style = style;
    pen.color = color;
    return pen;
}

// [MS-EMF] 2.1.31 StockObject, the high bit of an index set.
std::optional<GdiObject> StockObject(std::uint32_t index) {
    switch (index & 0x7FFFFFFF) {
        case 0: return Solid(0, Qt::white);                 // WHITE_BRUSH
        case 1: return Solid(0, QColor(192, 192, 192));     // LTGRAY_BRUSH
        case 2: return Solid(0, QColor(128, 128, 128));     // GRAY_BRUSH
        case 3: return Solid(0, QColor(64, 64, 64));        // DKGRAY_BRUSH
        case 4: return Solid(0, Qt::black);                 // BLACK_BRUSH
        case 5: return Solid(1, Qt::white);                 // NULL_BRUSH
        case 6: return StockPen(kPsSolid, Qt::white);                // WHITE_PEN
        case 7: return StockPen(kPsSolid, Qt::black);                // BLACK_PEN
        case 8: return StockPen(kPsNull, Qt::black);                // NULL_PEN
        default: return std::nullopt;
    }
}

// Selects what the table holds at `index`. An index the file never made, or deleted: the record
// fails and the rest plays on.
void SelectFromTable(MetafileCanvas& canvas, std::uint32_t index) {
    if (const GdiObject* object = canvas.Objects().Find(index)) canvas.Select(*object);
}

// [MS-EMF] 2.2.19 LogPen.
PenSpec EmfPen(MetafileRecord& r) {
    PenSpec pen;
    const std::uint32_t style = r.U32();
    pen.style = static_cast<int>(style & 0xF);
    pen.cap = PenCapOf(style);
    pen.join = PenJoinOf(style);
    pen.width = r.I32();
    r.I32();
    pen.color = ColorRef(r.U32());
    return pen;
}

// [MS-EMF] 2.3.7.9 EMR_EXTCREATEPEN after its index: the bitmap's offsets and sizes, then a
// 2.2.20 LogPenEx.
PenSpec EmfExtPen(MetafileRecord& r) {
    r.Skip(16);  // where a pattern bitmap would be
    PenSpec pen;
    const std::uint32_t style = r.U32();
    pen.style = static_cast<int>(style & 0xF);
    pen.geometric = (style & 0x000F0000u) == 0x00010000u;  // PS_GEOMETRIC
    pen.cap = PenCapOf(style);
    pen.join = PenJoinOf(style);
    pen.width = r.U32();
    r.U32();  // brush style
    pen.color = ColorRef(r.U32());
    // The hatch, then PS_USERSTYLE's dash and gap lengths, alternately.
    const std::uint32_t entries = r.Left() >= 8 ? (r.U32(), r.U32()) : 0;
    if (pen.style == kPsUserStyle && entries > 0 && entries <= 16 && r.Left() >= 4 * std::size_t{entries}) {
        for (std::uint32_t i = 0; i < entries; ++i) pen.dashes.push_back(r.U32());
    }
    return pen;
}

// [MS-EMF] 2.2.12 LogBrushEx.
BrushSpec EmfBrush(MetafileRecord& r) {
    BrushSpec brush;
    brush.style = static_cast<int>(r.U32());
    brush.color = ColorRef(r.U32());
    brush.hatch = static_cast<int>(r.U32());
    return brush;
}

// [MS-WMF] 2.2.1.4 Pen Object.
PenSpec WmfPen(MetafileRecord& r) {
    PenSpec pen;
    const int style = r.U16();
    pen.style = style & 0xF;
    pen.cap = PenCapOf(static_cast<std::uint32_t>(style));
    pen.join = PenJoinOf(static_cast<std::uint32_t>(style));
    pen.width = r.I16();
    r.I16();  // the width's unused y part
    pen.color = ColorRef(r.U32());
    return pen;
}

// [MS-WMF] 2.2.2.10 LogBrush Object.
BrushSpec WmfBrush(MetafileRecord& r) {
    BrushSpec brush;
    brush.style = r.U16();
    brush.color = ColorRef(r.U32());
    brush.hatch = r.U16();
    return brush;
}

}  // namespace

bool PlayEmfState(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r) {
    DcState& dc = canvas.Dc();
    switch (type) {
        // [MS-EMF] 2.3.11.30 EMR_SETWINDOWEXTEX
        case EmfRecord::SetWindowExtEx: dc.windowExt = r.SizeL(); return true;
        // [MS-EMF] 2.3.11.31 EMR_SETWINDOWORGEX
        case EmfRecord::SetWindowOrgEx: dc.windowOrg = r.PointL(); return true;
        // [MS-EMF] 2.3.11.28 EMR_SETVIEWPORTEXTEX
        case EmfRecord::SetViewportExtEx: dc.viewportExt = r.SizeL(); return true;
        // [MS-EMF] 2.3.11.29 EMR_SETVIEWPORTORGEX
        case EmfRecord::SetViewportOrgEx: dc.viewportOrg = r.PointL(); return true;
        // [MS-EMF] 2.3.11.8 EMR_SCALEWINDOWEXTEX, 2.3.11.7 EMR_SCALEVIEWPORTEXTEX
        case EmfRecord::ScaleWindowExtEx:
        case EmfRecord::ScaleViewportExtEx: {  // x numerator, x denominator, y numerator, y denominator
            const double xNum = r.I32(), xDenom = r.I32(), yNum = r.I32(), yDenom = r.I32();
            QSizeF& ext = type == EmfRecord::ScaleWindowExtEx ? dc.windowExt : dc.viewportExt;
            if (xDenom != 0 && yDenom != 0) ext = QSizeF(ext.width() * xNum / xDenom, ext.height() * yNum / yDenom);
            return true;
        }
        // [MS-EMF] 2.3.11.19 EMR_SETMAPMODE
        case EmfRecord::SetMapMode: dc.mapMode = static_cast<int>(r.U32()); return true;
        // [MS-EMF] 2.3.11.11 EMR_SETBKMODE
        case EmfRecord::SetBkMode: dc.opaque = r.U32() == 2; return true;
        // [MS-EMF] 2.3.11.23 EMR_SETROP2
        case EmfRecord::SetRop2: dc.rop2 = static_cast<int>(r.U32()); return true;
        // [MS-EMF] 2.3.11.24 EMR_SETSTRETCHBLTMODE
        case EmfRecord::SetStretchBltMode: dc.stretchMode = static_cast<int>(r.U32()); return true;
        // [MS-EMF] 2.3.11.21 EMR_SETMITERLIMIT
        case EmfRecord::SetMiterLimit: {
            // Written as an integer by some programs and as a float by others.
            const std::uint32_t v = r.U32();
            float f = 0;
            std::memcpy(&f, &v, 4);
            const double limit = v >= 0x3F800000u ? double(f) : double(v);
            if (limit >= 1 && limit < 1e6) dc.miterLimit = limit;
            return true;
        }
        // [MS-EMF] 2.3.11.22 EMR_SETPOLYFILLMODE
        case EmfRecord::SetPolyFillMode: dc.winding = r.U32() == 2; return true;
        // [MS-EMF] 2.3.11.25 EMR_SETTEXTALIGN
        case EmfRecord::SetTextAlign: dc.textAlign = r.U32(); return true;
        // [MS-EMF] 2.3.11.26 EMR_SETTEXTCOLOR
        case EmfRecord::SetTextColor: dc.textColor = ColorRef(r.U32()); return true;
        // [MS-EMF] 2.3.11.10 EMR_SETBKCOLOR
        case EmfRecord::SetBkColor: dc.bkColor = ColorRef(r.U32()); return true;
        // [MS-EMF] 2.3.11 EMR_SAVEDC
        case EmfRecord::SaveDC: canvas.Save(); return true;
        // [MS-EMF] 2.3.11.6 EMR_RESTOREDC
        case EmfRecord::RestoreDC: canvas.Restore(r.I32()); return true;
        // [MS-EMF] 2.3.12.2 EMR_SETWORLDTRANSFORM
        case EmfRecord::SetWorldTransform: dc.world = r.Xform(); return true;
        // [MS-EMF] 2.3.12.1 EMR_MODIFYWORLDTRANSFORM
        case EmfRecord::ModifyWorldTransform: {
            const QTransform x = r.Xform();
            const std::uint32_t mode = r.U32();
            if (mode == 1) dc.world = QTransform();  // MWT_IDENTITY
            else if (mode == 2) dc.world = x * dc.world;  // MWT_LEFTMULTIPLY
            else if (mode == 3) dc.world = dc.world * x;  // MWT_RIGHTMULTIPLY
            else if (mode == 4) dc.world = x;  // MWT_SET
            return true;
        }
        // [MS-EMF] 2.3.8.5 EMR_SELECTOBJECT
        case EmfRecord::SelectObject: {
            const std::uint32_t index = r.U32();
            if ((index & 0x80000000u) != 0) {
                if (auto stock = StockObject(index)) canvas.Select(*stock);
                return true;
            }
            SelectFromTable(canvas, index);
            return true;
        }
        // [MS-EMF] 2.3.7.7 EMR_CREATEPEN
        case EmfRecord::CreatePen: {
            const std::uint32_t index = r.U32();
            canvas.Objects().Put(index, EmfPen(r));
            return true;
        }
        // [MS-EMF] 2.3.7.9 EMR_EXTCREATEPEN
        case EmfRecord::ExtCreatePen: {
            const std::uint32_t index = r.U32();
            canvas.Objects().Put(index, EmfExtPen(r));
            return true;
        }
        // [MS-EMF] 2.3.7.1 EMR_CREATEBRUSHINDIRECT
        case EmfRecord::CreateBrushIndirect: {
            const std::uint32_t index = r.U32();
            canvas.Objects().Put(index, EmfBrush(r));
            return true;
        }
        // [MS-EMF] 2.3.8.3 EMR_DELETEOBJECT
        case EmfRecord::DeleteObject: canvas.Objects().Delete(r.U32()); return true;
        default: return false;
    }
}

bool PlayWmfState(MetafileCanvas& canvas, WmfRecord type, MetafileRecord& r) {
    DcState& dc = canvas.Dc();
    switch (type) {
        // [MS-WMF] 2.3.5.17 META_SETMAPMODE
        case WmfRecord::SetMapMode: return true;  // the frame's mapping onto the destination stays
        // [MS-WMF] 2.3.5.15 META_SETBKMODE
        case WmfRecord::SetBkMode: dc.opaque = r.U16() == 2; return true;
        // [MS-WMF] 2.3.5.22 META_SETROP2
        case WmfRecord::SetRop2: dc.rop2 = r.U16(); return true;
        // [MS-WMF] 2.3.5.23 META_SETSTRETCHBLTMODE
        case WmfRecord::SetStretchBltMode: dc.stretchMode = r.U16(); return true;
        // [MS-WMF] 2.3.5.20 META_SETPOLYFILLMODE
        case WmfRecord::SetPolyFillMode: dc.winding = r.U16() == 2; return true;
        // [MS-WMF] 2.3.5.24 META_SETTEXTALIGN
        case WmfRecord::SetTextAlign: dc.textAlign = r.U16(); return true;
        // [MS-WMF] 2.3.5.26 META_SETTEXTCOLOR
        case WmfRecord::SetTextColor: dc.textColor = ColorRef(r.U32()); return true;
        // [MS-WMF] 2.3.5.14 META_SETBKCOLOR
        case WmfRecord::SetBkColor: dc.bkColor = ColorRef(r.U32()); return true;
        // [MS-WMF] 2.3.5.31 META_SETWINDOWORG
        case WmfRecord::SetWindowOrg: dc.windowOrg = r.PointYX(); return true;
        // [MS-WMF] 2.3.5.30 META_SETWINDOWEXT
        case WmfRecord::SetWindowExt: {
            const double h = r.I16();
            dc.windowExt = QSizeF(r.I16(), h);
            canvas.WindowSetByFile();
            return true;
        }
        // [MS-WMF] 2.3.5.7 META_OFFSETWINDOWORG
        case WmfRecord::OffsetWindowOrg: dc.windowOrg += r.PointYX(); return true;
        // [MS-WMF] 2.3.5.13 META_SCALEWINDOWEXT
        case WmfRecord::ScaleWindowExt: {  // y denominator, y numerator, x denominator, x numerator
            const double yDenom = r.I16(), yNum = r.I16(), xDenom = r.I16(), xNum = r.I16();
            if (yDenom != 0 && xDenom != 0) dc.windowExt = QSizeF(dc.windowExt.width() * xNum / xDenom, dc.windowExt.height() * yNum / yDenom);
            return true;
        }
        // [MS-WMF] 2.3.5.29 META_SETVIEWPORTORG, 2.3.5.28 META_SETVIEWPORTEXT
        case WmfRecord::SetViewportOrg:
        case WmfRecord::SetViewportExt: return true;  // the viewport is the destination
        // [MS-WMF] 2.3.5.11 META_SAVEDC
        case WmfRecord::SaveDC: canvas.Save(); return true;
        // [MS-WMF] 2.3.5.10 META_RESTOREDC
        case WmfRecord::RestoreDC: canvas.Restore(r.I16()); return true;
        // [MS-WMF] 2.3.4.10 META_SELECTOBJECT
        case WmfRecord::SelectObject: SelectFromTable(canvas, r.U16()); return true;
        // [MS-WMF] 2.3.4.7 META_DELETEOBJECT
        case WmfRecord::DeleteObject: canvas.Objects().Delete(r.U16()); return true;
        // [MS-WMF] 2.3.4.5 META_CREATEPENINDIRECT
        case WmfRecord::CreatePenIndirect: canvas.Objects().PutInLowestFree(WmfPen(r)); return true;
        // [MS-WMF] 2.3.4.1 META_CREATEBRUSHINDIRECT
        case WmfRecord::CreateBrushIndirect: canvas.Objects().PutInLowestFree(WmfBrush(r)); return true;
        // Objects the player does not draw with still take their place in the table.
        // [MS-WMF] 2.3.4.3 META_CREATEPALETTE, 2.3.4.4 META_CREATEPATTERNBRUSH, 2.3.4.6 META_CREATEREGION
        case WmfRecord::CreatePalette:
        case WmfRecord::CreatePatternBrush:
        case WmfRecord::CreateRegion: canvas.Objects().PutInLowestFree(std::monostate{}); return true;
        default: return false;
    }
}

// SPDX-License-Identifier: MIT
// The canvas's drawing state: selecting objects, saved states, what drawing costs the meter and
// the mapping from logical units to the surface.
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
    if (saved_.size() < kMaxSavedStates) saved_.push_back(dc_);
}

void MetafileCanvas::Restore(std::int64_t n) {
    const std::int64_t index = n < 0 ? static_cast<std::int64_t>(saved_.size()) + n : n - 1;
    if (index < 0 || index >= static_cast<std::int64_t>(saved_.size())) return;
    dc_ = saved_[static_cast<std::size_t>(index)];
    saved_.resize(static_cast<std::size_t>(index));
}

void MetafileCanvas::SpendPoints(std::size_t points) {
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

QTransform MetafileCanvas::PageToDevice() const {
    double sx = 1, sy = 1;
    switch (dc_.mapMode) {
        case 7:  // isotropic
        case 8:  // anisotropic
            sx = dc_.windowExt.width() != 0 ? dc_.viewportExt.width() / dc_.windowExt.width() : 1;
            sy = dc_.windowExt.height() != 0 ? dc_.viewportExt.height() / dc_.windowExt.height() : 1;
            if (dc_.mapMode == 7) {
                const double s = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(s, sx);
                sy = std::copysign(s, sy);
            }
            break;
        case 2: sx = 0.1; break;            // 0.1 mm
        case 3: sx = 0.01; break;           // 0.01 mm
        case 4: sx = 0.254; break;          // 0.01 inch
        case 5: sx = 0.0254; break;         // 0.001 inch
        case 6: sx = 25.4 / 1440; break;    // twips
        default: break;                     // text: one unit a pixel
    }
    if (dc_.mapMode >= 2 && dc_.mapMode <= 6) {
        // Millimetres a unit, through the device's pixels a millimetre; y grows upwards.
        sy = -sx * pixelsPerMm_.height();
        sx *= pixelsPerMm_.width();
    }
    if (!enhanced_ && dc_.mapMode != 7 && dc_.mapMode != 8) {
        sx /= unitsPerPixel_;
        sy /= unitsPerPixel_;
    }
    return QTransform(sx, 0, 0, sy, dc_.viewportOrg.x() - dc_.windowOrg.x() * sx, dc_.viewportOrg.y() - dc_.windowOrg.y() * sy);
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

BrushSpec EmfBrush(MetafileRecord& r) {
    BrushSpec brush;
    brush.style = static_cast<int>(r.U32());
    brush.color = ColorRef(r.U32());
    brush.hatch = static_cast<int>(r.U32());
    return brush;
}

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
        case EmfRecord::SetWindowExtEx: dc.windowExt = r.SizeL(); return true;
        case EmfRecord::SetWindowOrgEx: dc.windowOrg = r.PointL(); return true;
        case EmfRecord::SetViewportExtEx: dc.viewportExt = r.SizeL(); return true;
        case EmfRecord::SetViewportOrgEx: dc.viewportOrg = r.PointL(); return true;
        case EmfRecord::ScaleWindowExtEx:
        case EmfRecord::ScaleViewportExtEx: {  // x numerator, x denominator, y numerator, y denominator
            const double xNum = r.I32(), xDenom = r.I32(), yNum = r.I32(), yDenom = r.I32();
            QSizeF& ext = type == EmfRecord::ScaleWindowExtEx ? dc.windowExt : dc.viewportExt;
            if (xDenom != 0 && yDenom != 0) ext = QSizeF(ext.width() * xNum / xDenom, ext.height() * yNum / yDenom);
            return true;
        }
        case EmfRecord::SetMapMode: dc.mapMode = static_cast<int>(r.U32()); return true;
        case EmfRecord::SetBkMode: dc.opaque = r.U32() == 2; return true;
        case EmfRecord::SetRop2: dc.rop2 = static_cast<int>(r.U32()); return true;
        case EmfRecord::SetStretchBltMode: dc.stretchMode = static_cast<int>(r.U32()); return true;
        case EmfRecord::SetMiterLimit: {
            // Written as an integer by some programs and as a float by others.
            const std::uint32_t v = r.U32();
            float f = 0;
            std::memcpy(&f, &v, 4);
            const double limit = v >= 0x3F800000u ? double(f) : double(v);
            if (limit >= 1 && limit < 1e6) dc.miterLimit = limit;
            return true;
        }
        case EmfRecord::SetPolyFillMode: dc.winding = r.U32() == 2; return true;
        case EmfRecord::SetTextAlign: dc.textAlign = r.U32(); return true;
        case EmfRecord::SetTextColor: dc.textColor = ColorRef(r.U32()); return true;
        case EmfRecord::SetBkColor: dc.bkColor = ColorRef(r.U32()); return true;
        case EmfRecord::SaveDC: canvas.Save(); return true;
        case EmfRecord::RestoreDC: canvas.Restore(r.I32()); return true;
        case EmfRecord::SetWorldTransform: dc.world = r.Xform(); return true;
        case EmfRecord::ModifyWorldTransform: {
            const QTransform x = r.Xform();
            const std::uint32_t mode = r.U32();
            if (mode == 1) dc.world = QTransform();  // MWT_IDENTITY
            else if (mode == 2) dc.world = x * dc.world;  // MWT_LEFTMULTIPLY
            else if (mode == 3) dc.world = dc.world * x;  // MWT_RIGHTMULTIPLY
            else if (mode == 4) dc.world = x;  // MWT_SET
            return true;
        }
        case EmfRecord::SelectObject: {
            const std::uint32_t index = r.U32();
            if ((index & 0x80000000u) != 0) {
                if (auto stock = StockObject(index)) canvas.Select(*stock);
                return true;
            }
            SelectFromTable(canvas, index);
            return true;
        }
        case EmfRecord::CreatePen: {
            const std::uint32_t index = r.U32();
            canvas.Objects().Put(index, EmfPen(r));
            return true;
        }
        case EmfRecord::ExtCreatePen: {
            const std::uint32_t index = r.U32();
            canvas.Objects().Put(index, EmfExtPen(r));
            return true;
        }
        case EmfRecord::CreateBrushIndirect: {
            const std::uint32_t index = r.U32();
            canvas.Objects().Put(index, EmfBrush(r));
            return true;
        }
        case EmfRecord::DeleteObject: canvas.Objects().Delete(r.U32()); return true;
        default: return false;
    }
}

bool PlayWmfState(MetafileCanvas& canvas, WmfRecord type, MetafileRecord& r) {
    DcState& dc = canvas.Dc();
    switch (type) {
        case WmfRecord::SetMapMode: return true;  // the frame's mapping onto the destination stays
        case WmfRecord::SetBkMode: dc.opaque = r.U16() == 2; return true;
        case WmfRecord::SetRop2: dc.rop2 = r.U16(); return true;
        case WmfRecord::SetStretchBltMode: dc.stretchMode = r.U16(); return true;
        case WmfRecord::SetPolyFillMode: dc.winding = r.U16() == 2; return true;
        case WmfRecord::SetTextAlign: dc.textAlign = r.U16(); return true;
        case WmfRecord::SetTextColor: dc.textColor = ColorRef(r.U32()); return true;
        case WmfRecord::SetBkColor: dc.bkColor = ColorRef(r.U32()); return true;
        case WmfRecord::SetWindowOrg: dc.windowOrg = r.PointYX(); return true;
        case WmfRecord::SetWindowExt: {
            const double h = r.I16();
            dc.windowExt = QSizeF(r.I16(), h);
            canvas.WindowSetByFile();
            return true;
        }
        case WmfRecord::OffsetWindowOrg: dc.windowOrg += r.PointYX(); return true;
        case WmfRecord::ScaleWindowExt: {  // y denominator, y numerator, x denominator, x numerator
            const double yDenom = r.I16(), yNum = r.I16(), xDenom = r.I16(), xNum = r.I16();
            if (yDenom != 0 && xDenom != 0) dc.windowExt = QSizeF(dc.windowExt.width() * xNum / xDenom, dc.windowExt.height() * yNum / yDenom);
            return true;
        }
        case WmfRecord::SetViewportOrg:
        case WmfRecord::SetViewportExt: return true;  // the viewport is the destination
        case WmfRecord::SaveDC: canvas.Save(); return true;
        case WmfRecord::RestoreDC: canvas.Restore(r.I16()); return true;
        case WmfRecord::SelectObject: SelectFromTable(canvas, r.U16()); return true;
        case WmfRecord::DeleteObject: canvas.Objects().Delete(r.U16()); return true;
        case WmfRecord::CreatePenIndirect: canvas.Objects().PutInLowestFree(WmfPen(r)); return true;
        case WmfRecord::CreateBrushIndirect: canvas.Objects().PutInLowestFree(WmfBrush(r)); return true;
        // Objects the player does not draw with still take their place in the table.
        case WmfRecord::CreatePalette:
        case WmfRecord::CreatePatternBrush:
        case WmfRecord::CreateRegion: canvas.Objects().PutInLowestFree(std::monostate{}); return true;
        default: return false;
    }
}

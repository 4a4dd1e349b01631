// SPDX-License-Identifier: MIT
// The enhanced metafile's records and what each does.
#include "MetafileCanvas.h"
#include "MetafileRecords.h"
#include "QtText.h"

#include <cstring>
#include <optional>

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

std::vector<QPolygonF> PolyPolys(MetafileRecord& r, bool small) {
    r.Skip(16);  // bounds
    const std::uint32_t polys = r.U32(), total = r.U32();
    r.Need(static_cast<std::size_t>(polys) * 4);
    std::vector<std::uint32_t> counts;
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < polys; ++i) {
        counts.push_back(r.U32());
        sum += counts.back();
    }
    if (sum != total) throw EndOfPicture{};
    r.Need(static_cast<std::size_t>(sum) * (small ? 4 : 8));
    std::vector<QPolygonF> out;
    for (std::uint32_t c : counts) out.push_back(r.Points(c, small));
    return out;
}

// The bitmap's header and its bits, which a record keeps apart, where they lie in the file: the
// bits start at their own offset, whatever lies between the colour table and them.
DibRef Dib(const MetafileRecord& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits, std::uint32_t cbBits) {
    DibRef dib;
    dib.bytes = &r.FileBytes();
    dib.place.infoAt = r.InFile(offBmi, cbBmi);
    dib.place.infoEnd = dib.place.infoAt + cbBmi;
    dib.place.bitsAt = r.InFile(offBits, cbBits);
    dib.place.bitsEnd = dib.place.bitsAt + cbBits;
    return dib;
}

void StretchDIBits(MetafileCanvas& canvas, MetafileRecord& r) {
    r.Skip(16);  // bounds
    const double x = r.I32(), y = r.I32();
    const int xs = r.I32(), ys = r.I32(), cxs = r.I32(), cys = r.I32();
    const std::uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    r.U32();  // usage
    const std::uint32_t rop = r.U32();
    const double cx = r.I32(), cy = r.I32();
    canvas.Dib(Dib(r, offBmi, cbBmi, offBits, cbBits), QRectF(x, y, cx, cy), {xs, ys, cxs, cys, true}, rop);
}

// BitBlt, StretchBlt, AlphaBlend and TransparentBlt share one layout; the raster operation's
// place holds the blend function in AlphaBlend and the colour left out in TransparentBlt.
void Blit(MetafileCanvas& canvas, MetafileRecord& r, EmfRecord type) {
    r.Skip(16);  // bounds
    const double x = r.I32(), y = r.I32(), cx = r.I32(), cy = r.I32();
    const std::uint32_t operation = r.U32();
    const int xs = r.I32(), ys = r.I32();
    r.Skip(24 + 4 + 4);  // source transform, background colour, usage
    const std::uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    int cxs = static_cast<int>(cx), cys = static_cast<int>(cy);
    if (type != EmfRecord::BitBlt) {
        cxs = r.I32();
        cys = r.I32();
    }
    MetafileCanvas::DibBlend how;
    if (type == EmfRecord::AlphaBlend) {
        how.constantAlpha = static_cast<int>((operation >> 16) & 0xFF);  // SourceConstantAlpha
        how.sourceAlpha = ((operation >> 24) & 0x01) != 0;               // AC_SRC_ALPHA
    } else if (type == EmfRecord::TransparentBlt) {
        how.transparent = ColorRef(operation).rgb();
    } else {
        how.rop = operation;
    }
    if (cbBmi == 0) {  // no bitmap: the brush, or black, white or the destination inverted
        if (type == EmfRecord::BitBlt || type == EmfRecord::StretchBlt) canvas.PatternBlit(QRectF(x, y, cx, cy), operation);
        return;
    }
    canvas.Dib(Dib(r, offBmi, cbBmi, offBits, cbBits), QRectF(x, y, cx, cy), {xs, ys, cxs, cys}, how);
}

// SetDIBitsToDevice: the bitmap at its own size (taken in logical units, as the picture is
// stretched). A record that holds only some of the bitmap's rows draws nothing.
void SetDIBitsToDevice(MetafileCanvas& canvas, MetafileRecord& r) {
    r.Skip(16);  // bounds
    const double x = r.I32(), y = r.I32();
    const int xs = r.I32(), ys = r.I32(), cxs = r.I32(), cys = r.I32();
    const std::uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    canvas.Dib(Dib(r, offBmi, cbBmi, offBits, cbBits), QRectF(x, y, cxs, cys), {xs, ys, cxs, cys, true});
}

void Text(MetafileCanvas& canvas, MetafileRecord& r, bool wide) {
    r.Skip(16 + 4 + 8);  // bounds, graphics mode, scale
    const QPointF at = r.PointL();
    const std::uint32_t chars = r.U32(), offString = r.U32(), options = r.U32();
    if (chars > kMaxTextPerCall) throw EndOfPicture{};
    const std::string bytes = r.Bytes(offString, wide ? 2 * chars : chars);
    MetafileCanvas::TextBox box;
    box.rect = r.RectL();
    box.opaque = (options & 0x2) != 0;   // ETO_OPAQUE
    box.clipped = (options & 0x4) != 0;  // ETO_CLIPPED
    box.glyphIndices = (options & 0x10) != 0;  // ETO_GLYPH_INDEX
    const std::uint32_t offDx = r.U32();
    // The advance of each character, as the recording program laid the text out; with
    // ETO_PDY a vertical one follows each.
    std::vector<double> advances;
    const std::size_t step = (options & 0x2000) != 0 ? 8 : 4;
    if (offDx != 0 && offDx <= r.Size() && (r.Size() - offDx) / step >= chars) {
        const std::string dx = r.Bytes(offDx, chars * step);
        advances.reserve(chars);
        for (std::uint32_t i = 0; i < chars; ++i) {
            std::int32_t v = 0;
            std::memcpy(&v, dx.data() + i * step, 4);
            advances.push_back(v);
        }
    }
    canvas.Text(at, wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()), chars) : ToQString(bytes), advances, box);
}

FontSpec Font(MetafileRecord& r) {
    FontSpec font;
    font.height = r.I32();
    font.width = r.I32();
    font.escapement = r.I32();
    r.Skip(4);  // orientation
    font.weight = r.I32();
    const std::uint32_t flags = r.U32();
    font.italic = (flags & 0xFF) != 0;
    font.underline = ((flags >> 8) & 0xFF) != 0;
    font.strikeOut = ((flags >> 16) & 0xFF) != 0;
    r.U32();  // character set, precisions, quality, pitch
    const std::string face = r.Bytes(r.Pos(), 64);
    font.face = QString::fromUtf16(reinterpret_cast<const char16_t*>(face.data()), 32);
    font.face.truncate(font.face.indexOf(QChar(0)) < 0 ? 32 : font.face.indexOf(QChar(0)));
    return font;
}

// The points of a "to" record (bounds, count, points), from the current position on, which
// then moves to the last of them.
QPolygonF FromPosition(DcState& dc, MetafileRecord& r, bool small) {
    r.Skip(16);  // bounds
    QPolygonF poly = r.Points(r.U32(), small);
    if (poly.isEmpty()) return poly;
    poly.prepend(dc.position);
    dc.position = poly.back();
    return poly;
}

// One record; false ends the picture.
bool Play(MetafileCanvas& canvas, EmfRecord type, MetafileRecord& r) {
    DcState& dc = canvas.Dc();
    switch (type) {
        case EmfRecord::Header: return true;
        case EmfRecord::Eof: return false;
        case EmfRecord::Polygon:
        case EmfRecord::Polygon16: {
            r.Skip(16);
            canvas.Polygon(r.Points(r.U32(), type == EmfRecord::Polygon16));
            return true;
        }
        case EmfRecord::Polyline:
        case EmfRecord::Polyline16: {
            r.Skip(16);
            canvas.Polyline(r.Points(r.U32(), type == EmfRecord::Polyline16));
            return true;
        }
        case EmfRecord::PolylineTo:
        case EmfRecord::PolylineTo16: canvas.Polyline(FromPosition(dc, r, type == EmfRecord::PolylineTo16)); return true;
        case EmfRecord::PolyPolyline:
        case EmfRecord::PolyPolyline16:
            for (const auto& poly : PolyPolys(r, type == EmfRecord::PolyPolyline16)) canvas.Polyline(poly);
            return true;
        case EmfRecord::PolyPolygon:
        case EmfRecord::PolyPolygon16: canvas.PolyPolygon(PolyPolys(r, type == EmfRecord::PolyPolygon16)); return true;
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
        case EmfRecord::MoveToEx: canvas.MoveTo(r.PointL()); return true;
        case EmfRecord::SetPixelV: {
            const QPointF at = r.PointL();
            canvas.Pixel(at, ColorRef(r.U32()));
            return true;
        }
        case EmfRecord::PolyBezier:
        case EmfRecord::PolyBezier16:
            r.Skip(16);  // bounds
            canvas.PolyBezier(r.Points(r.U32(), type == EmfRecord::PolyBezier16));
            return true;
        case EmfRecord::PolyBezierTo:
        case EmfRecord::PolyBezierTo16: canvas.PolyBezier(FromPosition(dc, r, type == EmfRecord::PolyBezierTo16)); return true;
        case EmfRecord::BeginPath: canvas.BeginPath(); return true;
        case EmfRecord::EndPath: canvas.EndPath(); return true;
        case EmfRecord::AbortPath: canvas.AbortPath(); return true;
        case EmfRecord::CloseFigure: canvas.CloseFigure(); return true;
        case EmfRecord::FillPath: canvas.DrawPath(false, true); return true;
        case EmfRecord::StrokePath: canvas.DrawPath(true, false); return true;
        case EmfRecord::StrokeAndFillPath: canvas.DrawPath(true, true); return true;
        case EmfRecord::IntersectClipRect: canvas.IntersectClipRect(r.RectL()); return true;
        case EmfRecord::ExcludeClipRect: canvas.ExcludeClipRect(r.RectL()); return true;
        case EmfRecord::OffsetClipRgn: canvas.OffsetClip(r.PointL()); return true;
        case EmfRecord::SetMetaRgn: canvas.SetMetaRegion(); return true;
        case EmfRecord::SelectClipPath: {
            const std::uint32_t mode = r.U32();
            if (mode >= 1 && mode <= 5) canvas.SelectClipPath(static_cast<ClipMode>(mode));
            return true;
        }
        case EmfRecord::ExtSelectClipRgn: {
            const std::uint32_t bytes = r.U32(), mode = r.U32();
            if (mode < 1 || mode > 5) return true;  // a value out of range: the record fails
            std::vector<QRectF> rects;
            if (bytes >= 32) {
                r.Skip(8);  // header size, type
                const std::uint32_t count = r.U32();
                r.Skip(4 + 16);  // region size, bounds
                if (count > (bytes - 32) / 16) return true;
                r.Need(static_cast<std::size_t>(count) * 16);
                rects.reserve(count);
                for (std::uint32_t i = 0; i < count; ++i) rects.push_back(r.RectL());
            }
            canvas.SelectClipRegion(rects, static_cast<ClipMode>(mode));
            return true;
        }
        case EmfRecord::LineTo: canvas.LineTo(r.PointL()); return true;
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
            const GdiObject* object = canvas.Objects().Find(index);
            // An index the file never made, or deleted: the record fails and the rest plays on.
            if (object != nullptr) canvas.Select(*object);
            return true;
        }
        case EmfRecord::CreatePen: {
            const std::uint32_t index = r.U32();
            PenSpec pen;
            const std::uint32_t style = r.U32();
            pen.style = static_cast<int>(style & 0xF);
            pen.cap = PenCapOf(style);
            pen.join = PenJoinOf(style);
            pen.width = r.I32();
            r.I32();
            pen.color = ColorRef(r.U32());
            canvas.Objects().Put(index, pen);
            return true;
        }
        case EmfRecord::ExtCreatePen: {
            const std::uint32_t index = r.U32();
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
            canvas.Objects().Put(index, pen);
            return true;
        }
        case EmfRecord::CreateBrushIndirect: {
            const std::uint32_t index = r.U32();
            BrushSpec brush;
            brush.style = static_cast<int>(r.U32());
            brush.color = ColorRef(r.U32());
            brush.hatch = static_cast<int>(r.U32());
            canvas.Objects().Put(index, brush);
            return true;
        }
        case EmfRecord::CreateMonoBrush:
        case EmfRecord::CreateDibPatternBrushPt: {
            const std::uint32_t index = r.U32();
            r.U32();  // usage
            const std::uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
            canvas.Objects().Put(index, canvas.PatternBrush(Dib(r, offBmi, cbBmi, offBits, cbBits), type == EmfRecord::CreateMonoBrush));
            return true;
        }
        case EmfRecord::ExtCreateFontIndirectW: {
            const std::uint32_t index = r.U32();
            canvas.Objects().Put(index, Font(r));
            return true;
        }
        case EmfRecord::DeleteObject: canvas.Objects().Delete(r.U32()); return true;
        case EmfRecord::Ellipse: canvas.Ellipse(r.RectL()); return true;
        case EmfRecord::Rectangle: canvas.Rect(r.RectL()); return true;
        case EmfRecord::RoundRect: {
            const QRectF box = r.RectL();
            const double w = r.I32();
            canvas.RoundRect(box, w, r.I32());
            return true;
        }
        case EmfRecord::Arc:
        case EmfRecord::Chord:
        case EmfRecord::Pie: {
            const QRectF box = r.RectL();
            const QPointF start = r.PointL();
            const ArcKind kind = type == EmfRecord::Arc ? ArcKind::Arc : type == EmfRecord::Chord ? ArcKind::Chord : ArcKind::Pie;
            canvas.ArcShape(box, start, r.PointL(), kind);
            return true;
        }
        case EmfRecord::ExtTextOutA:
        case EmfRecord::ExtTextOutW: Text(canvas, r, type == EmfRecord::ExtTextOutW); return true;
        case EmfRecord::BitBlt:
        case EmfRecord::StretchBlt:
        case EmfRecord::AlphaBlend:
        case EmfRecord::TransparentBlt: Blit(canvas, r, type); return true;
        case EmfRecord::StretchDIBits: StretchDIBits(canvas, r); return true;
        case EmfRecord::SetDIBitsToDevice: SetDIBitsToDevice(canvas, r); return true;
    }
    return true;  // not ours to draw: skipped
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

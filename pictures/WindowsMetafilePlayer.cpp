// SPDX-License-Identifier: MIT
// The Windows metafile's records and what each does.
#include "MetafileCanvas.h"
#include "MetafileRecords.h"
#include "QtText.h"

namespace {

PenSpec Pen(MetafileRecord& r) {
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

BrushSpec Brush(MetafileRecord& r) {
    BrushSpec brush;
    brush.style = r.U16();
    brush.color = ColorRef(r.U32());
    brush.hatch = r.U16();
    return brush;
}

FontSpec Font(MetafileRecord& r) {
    FontSpec font;
    font.height = r.I16();
    font.width = r.I16();
    font.escapement = r.I16();
    r.Skip(2);  // orientation
    font.weight = r.I16();
    const std::uint16_t italicUnderline = r.U16();
    font.italic = (italicUnderline & 0xFF) != 0;
    font.underline = (italicUnderline >> 8) != 0;
    font.strikeOut = (r.U16() & 0xFF) != 0;
    r.Skip(4);  // output and clipping precision, quality, pitch
    std::string face = r.Bytes(r.Pos(), std::min<std::size_t>(32, r.Size() - r.Pos()));
    face = face.substr(0, face.find('\0'));
    font.face = ToQString(face);
    return font;
}

std::vector<QPolygonF> PolyPolygon(MetafileRecord& r) {
    const std::uint16_t polys = r.U16();
    std::vector<std::uint16_t> counts;
    r.Need(static_cast<std::size_t>(polys) * 2);
    std::size_t total = 0;
    for (std::uint16_t i = 0; i < polys; ++i) {
        counts.push_back(r.U16());
        total += counts.back();
    }
    r.Need(total * 4);
    std::vector<QPolygonF> all;
    for (std::uint16_t c : counts) all.push_back(r.Points(c, true));
    return all;
}

// Whether a DIB has one bit a pixel.
bool IsMonochrome(const DibRef& dib) {
    const std::string& b = *dib.bytes;
    const std::size_t at = dib.place.infoAt;
    if (dib.place.infoEnd < at + 16 || dib.place.infoEnd > b.size()) return false;
    const std::uint32_t headerSize = static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
    const std::size_t bitCountAt = at + (headerSize == 12 ? 10 : 14);
    return (static_cast<unsigned char>(b[bitCountAt]) | (static_cast<unsigned char>(b[bitCountAt + 1]) << 8)) == 1;
}

std::string Text(MetafileRecord& r, std::size_t length) {
    if (length > kMaxTextPerCall) throw EndOfPicture{};
    return r.Bytes(r.Pos(), length);
}

// The DIB at the record's read position, to the record's end: header, colour table, bits.
DibRef Dib(const MetafileRecord& r) {
    DibRef dib;
    dib.bytes = &r.FileBytes();
    dib.place.infoAt = r.InFile(r.Pos(), r.Size() - r.Pos());
    dib.place.infoEnd = dib.place.bitsEnd = dib.place.infoAt + (r.Size() - r.Pos());
    dib.bitsFollowTable = true;
    return dib;
}

// The DIB blits: the source rectangle (StretchDIB counts it in the bitmap's rows, the other two
// from its top-left corner, as the source device shows it), the destination, then the DIB itself
// to the record's end.
// The two blits may come without a bitmap (their parameters then just fill the record, with a
// reserved word before the destination): they act with the brush alone, as PatBlt does.
void DibBlit(MetafileCanvas& canvas, MetafileRecord& r, WmfRecord type) {
    const bool noBitmap = type != WmfRecord::StretchDib && r.Size() == 6 + 2 * (static_cast<std::size_t>(type) >> 8);
    const std::uint32_t rop = r.U32();
    if (type == WmfRecord::StretchDib) r.U16();  // usage
    int cys = 0, cxs = 0;
    if (type != WmfRecord::DibBitBlt) {
        cys = r.I16();
        cxs = r.I16();
    }
    const int ys = r.I16(), xs = r.I16();
    if (noBitmap) r.U16();  // reserved
    const double cy = r.I16(), cx = r.I16(), y = r.I16(), x = r.I16();
    if (noBitmap) {
        canvas.PatternBlit(QRectF(x, y, cx, cy), rop);
        return;
    }
    if (type == WmfRecord::DibBitBlt) {
        cxs = static_cast<int>(cx);
        cys = static_cast<int>(cy);
    }
    canvas.Dib(Dib(r), QRectF(x, y, cx, cy), {xs, ys, cxs, cys, type == WmfRecord::StretchDib}, rop);
}

void PatBlt(MetafileCanvas& canvas, MetafileRecord& r) {
    const std::uint32_t rop = r.U32();
    const double cy = r.I16(), cx = r.I16(), y = r.I16(), x = r.I16();
    canvas.PatternBlit(QRectF(x, y, cx, cy), rop);
}

// One record; false ends the picture.
bool Play(MetafileCanvas& canvas, WmfRecord function, MetafileRecord& r) {
    DcState& dc = canvas.Dc();
    switch (function) {
        case WmfRecord::Eof: return false;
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
        case WmfRecord::MoveTo: canvas.MoveTo(r.PointYX()); return true;
        case WmfRecord::SetPixel: {
            const QColor colour = ColorRef(r.U32());
            canvas.Pixel(r.PointYX(), colour);
            return true;
        }
        case WmfRecord::IntersectClipRect: canvas.IntersectClipRect(r.RectS()); return true;
        case WmfRecord::ExcludeClipRect: canvas.ExcludeClipRect(r.RectS()); return true;
        case WmfRecord::OffsetClipRgn: canvas.OffsetClip(r.PointYX()); return true;
        case WmfRecord::LineTo: canvas.LineTo(r.PointYX()); return true;
        case WmfRecord::Polygon: canvas.Polygon(r.Points(r.U16(), true)); return true;
        case WmfRecord::Polyline: canvas.Polyline(r.Points(r.U16(), true)); return true;
        case WmfRecord::PolyPolygon: canvas.PolyPolygon(PolyPolygon(r)); return true;
        case WmfRecord::Rectangle: canvas.Rect(r.RectS()); return true;
        case WmfRecord::Ellipse: canvas.Ellipse(r.RectS()); return true;
        case WmfRecord::RoundRect: {
            const double h = r.I16(), w = r.I16();
            canvas.RoundRect(r.RectS(), w, h);
            return true;
        }
        case WmfRecord::Arc:
        case WmfRecord::Chord:
        case WmfRecord::Pie: {
            const QPointF end = r.PointYX(), start = r.PointYX();
            const ArcKind kind = function == WmfRecord::Arc ? ArcKind::Arc : function == WmfRecord::Chord ? ArcKind::Chord : ArcKind::Pie;
            canvas.ArcShape(r.RectS(), start, end, kind);
            return true;
        }
        case WmfRecord::SelectObject: {
            const GdiObject* object = canvas.Objects().Find(r.U16());
            // An index the file never made, or deleted: the record fails and the rest plays on.
            if (object != nullptr) canvas.Select(*object);
            return true;
        }
        case WmfRecord::DeleteObject: canvas.Objects().Delete(r.U16()); return true;
        case WmfRecord::CreatePenIndirect: canvas.Objects().PutInLowestFree(Pen(r)); return true;
        case WmfRecord::CreateBrushIndirect: canvas.Objects().PutInLowestFree(Brush(r)); return true;
        case WmfRecord::CreateFontIndirect: canvas.Objects().PutInLowestFree(Font(r)); return true;
        // Objects the player does not draw with still take their place in the table.
        case WmfRecord::DibCreatePatternBrush: {
            const std::uint16_t style = r.U16();
            r.U16();  // colour usage
            // BS_PATTERN is how the system records a brush made from a monochrome bitmap: its
            // target is a DIB too, of one bit a pixel, which fills in the text and background
            // colours.
            const DibRef dib = Dib(r);
            canvas.Objects().PutInLowestFree(canvas.PatternBrush(dib, style == 3 && IsMonochrome(dib)));
            return true;
        }
        case WmfRecord::CreatePalette:
        case WmfRecord::CreatePatternBrush:
        case WmfRecord::CreateRegion: canvas.Objects().PutInLowestFree(std::monostate{}); return true;
        case WmfRecord::TextOut: {
            const std::uint16_t n = r.U16();
            const std::string text = Text(r, n);
            r.Seek(r.Pos() + ((n + 1u) & ~1u));
            canvas.Text(r.PointYX(), ToQString(text));
            return true;
        }
        case WmfRecord::ExtTextOut: {
            const QPointF at = r.PointYX();
            const std::uint16_t n = r.U16(), options = r.U16();
            MetafileCanvas::TextBox box;
            if ((options & 0x6) != 0) {  // a clipping or opaque rectangle: left, top, right, bottom
                const double left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
                box.rect = QRectF(QPointF(left, top), QPointF(right, bottom));
                box.opaque = (options & 0x2) != 0;
                box.clipped = (options & 0x4) != 0;
            }
            const std::string text = Text(r, n);
            // The characters' advances may follow the string, padded to a whole word.
            std::vector<double> advances;
            const std::size_t dx = r.Pos() + ((n + 1u) & ~1u);
            if (dx <= r.Size() && (r.Size() - dx) / 2 >= n) {
                r.Seek(dx);
                for (std::uint16_t i = 0; i < n; ++i) advances.push_back(r.I16());
            }
            canvas.Text(at, ToQString(text), advances, box);
            return true;
        }
        case WmfRecord::SaveDC: canvas.Save(); return true;
        case WmfRecord::RestoreDC: canvas.Restore(r.I16()); return true;
        case WmfRecord::StretchDib:
        case WmfRecord::DibStretchBlt:
        case WmfRecord::DibBitBlt: DibBlit(canvas, r, function); return true;
        case WmfRecord::PatBlt: PatBlt(canvas, r); return true;
    }
    return true;  // not ours to draw: skipped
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

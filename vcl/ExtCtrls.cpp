// SPDX-License-Identifier: MIT
#include "ExtCtrls.h"

#include "Forms.h"
#include "PictureResources.h"
#include "ReaderTable.h"

#include "codes/IntegerText.h"
#include "codes/SysColors.h"

#include <QPainter>

// Paints the form's swatch, bevels and pictures straight into its client surface, in form
// coordinates. The form description arrives name by name through SetProperty, which takes the
// names it knows and passes the rest to the base class; a name that none of them takes makes the
// form's load throw. A later change of brush colour or picture only calls Invalidate, and the
// form's next Render calls Paint again, which reads the fields as they then stand.
void TShape::SetBrushColor(TColor color) {
    if (brush_.Color == color) return;
    brush_.Color = color;
    Invalidate();
}

void TShape::Paint(QImage& surface) {
    QPainter painter(&surface);
    const QRect r(Left(), Top(), Width(), Height());
    painter.fillRect(r, QColor(ToQRgb(brush_.Color)));
    // Each pass lays one frame inside the last, so the border grows inward. QRect's right() is
    // left + width - 1: at left 10, width 20 and pen width 2 the columns 10, 11, 28 and 29 are
    // filled.
    if (Pen.Width > 0) {
        const QColor pen(ToQRgb(Pen.Color));
        for (int i = 0; i < Pen.Width; ++i) {
            painter.fillRect(r.left(), r.top() + i, r.width(), 1, pen);
            painter.fillRect(r.left(), r.bottom() - i, r.width(), 1, pen);
            painter.fillRect(r.left() + i, r.top(), 1, r.height(), pen);
            painter.fillRect(r.right() - i, r.top(), 1, r.height(), pen);
        }
    }
}

// Shape and the two styles are accepted without being stored, since a false result would stop the
// form's load.
bool TShape::SetProperty(const std::string& name, const std::string& value) {
    if (name == "Brush.Color") SetBrushColor(DescColor(value));
    else if (name == "Pen.Color") Pen.Color = DescColor(value);
    else if (name == "Pen.Width") Pen.Width = DescInt(value);
    else if (name == "Shape" || name == "Brush.Style" || name == "Pen.Style") {  // rectangle, solid
    } else return TGraphicControl::SetProperty(name, value);
    return true;
}

AccessibleFacts TShape::Accessible() const {
    // A system colour is resolved first: split as it stands, its index would be read as the red
    // channel.
    const TColor rgb = ColorToRGB(brush_.Color);
    return {AccessibleFacts::Graphic, "Farbe",
            "Rot " + IntToStr(GetRValue(rgb)) + ", Gr\xFCn " + IntToStr(GetGValue(rgb)) + ", Blau " + IntToStr(GetBValue(rgb))};
}

void TBevel::Paint(QImage& surface) {
    QPainter painter(&surface);
    // Lowered: shadow above and left, highlight below and right; raised the other way round.
    const QColor shadow(ToQRgb(static_cast<TColor>(0x80000010)));
    const QColor light(ToQRgb(static_cast<TColor>(0x80000014)));
    const QColor first = Style == bsLowered ? shadow : light;
    const QColor second = Style == bsLowered ? light : shadow;
    const int l = Left(), t = Top(), w = Width(), h = Height();
    switch (Shape) {
        // The second colour is drawn last and so owns the top right and bottom left corners.
        case bsBox:
            painter.fillRect(l, t, w, 1, first);
            painter.fillRect(l, t, 1, h, first);
            painter.fillRect(l, t + h - 1, w, 1, second);
            painter.fillRect(l + w - 1, t, 1, h, second);
            break;
        case bsFrame:
        case bsTopLine:
            painter.fillRect(l, t, w, 1, first);
            painter.fillRect(l, t + 1, w, 1, second);
            break;
        // The pair ends on the last row: with top 5 and height 10 the rows are 13 and 14.
        case bsBottomLine:
            painter.fillRect(l, t + h - 2, w, 1, first);
            painter.fillRect(l, t + h - 1, w, 1, second);
            break;
        case bsLeftLine:
            painter.fillRect(l, t, 1, h, first);
            painter.fillRect(l + 1, t, 1, h, second);
            break;
        case bsRightLine:
            painter.fillRect(l + w - 2, t, 1, h, first);
            painter.fillRect(l + w - 1, t, 1, h, second);
            break;
    }
}

bool TBevel::SetProperty(const std::string& name, const std::string& value) {
    if (name == "Shape") {
        // A value not listed here, bsBox included, gives a box.
        Shape = value == "bsTopLine" ? bsTopLine : value == "bsLeftLine" ? bsLeftLine : value == "bsBottomLine" ? bsBottomLine
              : value == "bsRightLine" ? bsRightLine : value == "bsFrame" ? bsFrame : bsBox;
    } else if (name == "Style") Style = value == "bsRaised" ? bsRaised : bsLowered;
    else return TGraphicControl::SetProperty(name, value);
    return true;
}

TImage::TImage(TForm* owner) : TGraphicControl(owner) {
    Picture.OnChange = [this] { Invalidate(); };
}

AccessibleFacts TImage::Accessible() const {
    const TGraphic* g = Picture.Graphic();
    return {AccessibleFacts::Graphic, "Bild", g == nullptr ? AnsiString() : IntToStr(g->Width()) + " x " + IntToStr(g->Height())};
}

void TImage::Paint(QImage& surface) {
    TGraphic* g = Picture.Graphic();
    if (g == nullptr) return;  // an empty picture still draws: a JPEG without data reports it then
    // A decoding error leaves through the Dispatch in the form's Render, which then goes on to the
    // next control.
    g->Draw(surface, BoundsRect(), Stretch);
}

bool TImage::SetProperty(const std::string& name, const std::string& value) {
    if (name == "Stretch") Stretch = DescBool(value);
    else if (name == "Picture.Data") Picture.SetGraphic(LoadPictureResource(value));
    else return TGraphicControl::SetProperty(name, value);
    return true;
}

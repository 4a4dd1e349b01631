// SPDX-License-Identifier: MIT
// Placeable Windows metafiles of a few records each, played into the picture area.
#include "MetafileGraphic.h"
#include "ReaderTable.h"
#include "Rect.h"
#include "codes/Exception.h"

#include "support/MetafileBuilders.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QRawFont>

#include <functional>
#include <fstream>

namespace {

// Plays small Windows metafiles and looks at single pixels of the result. Records are joined as
// strings, wrapped by Placeable, loaded into a TMetafile and drawn by Play into an image whose
// untouched pixels are kBackground. Parameters are 16-bit words; the arguments of a drawing call
// are stored last first, and a colour takes two words, the low one first with red in its low byte.
// An object is selected by the index it got when made, so the order of the creating records
// matters.
TEST(WindowsMetafile, PlaceableFilesPlayTheirBoundingBoxIntoTheArea) {
    // The colour words 0xFF00, 0x0000 make 0x0000FF00: no red, full green, no blue. The null pen
    // keeps the rectangle from getting an outline in another colour.
    const std::string records = WmfRecord(META_CREATEBRUSHINDIRECT, {0, 0xFF00, 0x0000, 0})   // green solid brush, object 0
                                + WmfRecord(META_SELECTOBJECT, {0})
                                + WmfRecord(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0})         // null pen, object 1
                                + WmfRecord(META_SELECTOBJECT, {1})
                                + WmfRecord(META_RECTANGLE, {500, 500, 0, 0});       // rectangle: bottom, right, top, left
    TMetafile m;
    m.LoadFromBytes(Placeable(records));
    EXPECT_FALSE(m.Enhanced());
    EXPECT_EQ(m.Width(), 96);
    EXPECT_EQ(m.Height(), 48);
    const QImage area = Play(m);
    // The rectangle covers 500 of the box's 1000 units in x and its full height, so the left half
    // is green: x 255 still lies in it, x 400 does not.
    EXPECT_EQ(area.pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(area.pixel(255, 240), 0xFF00FF00u);
    EXPECT_EQ(area.pixel(400, 100), kBackground);
}

// A Windows metafile's new object takes the lowest free index, also after thousands of objects.
TEST(WindowsMetafile, ASelectionOfAMissingObjectIsPassedOver) {
    const std::string records = WmfRecord(META_CREATEBRUSHINDIRECT, {0, 0xFF00, 0x0000, 0})   // green solid brush, object 0
                                + WmfRecord(META_SELECTOBJECT, {0})
                                + WmfRecord(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0})         // null pen, object 1
                                + WmfRecord(META_SELECTOBJECT, {1})
                                + WmfRecord(META_SELECTOBJECT, {7})                     // never made
                                + WmfRecord(META_RECTANGLE, {500, 500, 0, 0});       // still drawn, in green
    TMetafile m;
    m.LoadFromBytes(Placeable(records));
    // Green shows that the play went on after the bad selection and that the brush selected before
    // it stayed in place.
    EXPECT_EQ(Play(m).pixel(10, 10), 0xFF00FF00u);
}

TEST(WindowsMetafile, ClippingRectanglesLimitWhatIsDrawn) {
    const std::string fill = WmfRecord(META_CREATEBRUSHINDIRECT, {0, 0xFF00, 0x0000, 0}) + WmfRecord(META_SELECTOBJECT, {0})  // green brush
                             + WmfRecord(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0}) + WmfRecord(META_SELECTOBJECT, {1});    // null pen
    // Bottom, right, top, left: the full box of 1000 x 500 units.
    const std::string whole = WmfRecord(META_RECTANGLE, {500, 1000, 0, 0});
    TMetafile in, out;
    in.LoadFromBytes(Placeable(fill + WmfRecord(META_INTERSECTCLIPRECT, {250, 500, 0, 0}) + whole));   // intersect: top-left quarter
    out.LoadFromBytes(Placeable(fill + WmfRecord(META_EXCLUDECLIPRECT, {250, 500, 0, 0}) + whole));  // exclude it
    const QImage a = Play(in), b = Play(out);
    // (100, 50) lies in the clipped quarter and (400, 200) outside it, so the two pictures must be
    // opposites at these points.
    EXPECT_EQ(a.pixel(100, 50), 0xFF00FF00u);
    EXPECT_EQ(a.pixel(400, 200), kBackground);
    EXPECT_EQ(b.pixel(100, 50), kBackground);
    EXPECT_EQ(b.pixel(400, 200), 0xFF00FF00u);
}

TEST(WindowsMetafile, BlitsWithoutABitmapActByTheirRasterOperation) {
    // The whole box is painted green first, so that an operation that depends on the destination
    // meets a known colour.
    const std::string fill = WmfRecord(META_CREATEBRUSHINDIRECT, {0, 0xFF00, 0x0000, 0}) + WmfRecord(META_SELECTOBJECT, {0})  // green brush
                             + WmfRecord(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0}) + WmfRecord(META_SELECTOBJECT, {1})     // null pen
                             + WmfRecord(META_RECTANGLE, {500, 1000, 0, 0});
    // A raster operation is stored low word first: 0x0009, 0x0055 is 0x00550009, which inverts
    // green 0x00FF00 to magenta 0xFF00FF. 0x00F00021 copies the brush, here a blue one that
    // becomes object 2 because 0 and 1 are taken. Height and width stand before y and x.
    const struct {
        const char* name;
        std::string records;
        QRgb colour;
    } cases[] = {
        {"PatBlt inverting the destination", WmfRecord(META_PATBLT, {0x0009, 0x0055, 500, 1000, 0, 0}), 0xFFFF00FF},
        {"PatBlt with the brush", WmfRecord(META_CREATEBRUSHINDIRECT, {0, 0x0000, 0x00FF, 0}) + WmfRecord(META_SELECTOBJECT, {2}) + WmfRecord(META_PATBLT, {0x0021, 0x00F0, 500, 1000, 0, 0}),
         0xFF0000FF},
        {"DibBitBlt without a bitmap: blackness", WmfRecord(META_DIBBITBLT, {0x0042, 0x0000, 0, 0, 0, 500, 1000, 0, 0}), 0xFF000000},
        {"DibStretchBlt without a bitmap: whiteness", WmfRecord(META_DIBSTRETCHBLT, {0x0062, 0x00FF, 1, 1, 0, 0, 0, 500, 1000, 0, 0}), 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMetafile w;
        w.LoadFromBytes(Placeable(fill + c.records));
        const QImage area = Play(w);
        EXPECT_EQ(area.pixel(100, 50), c.colour);
        EXPECT_EQ(area.pixel(400, 200), c.colour);
    }
}

TEST(WindowsMetafile, ADibPatternBrushTilesItsBitmap) {
    // DibCreatePatternBrush, BS_DIBPATTERN: a 2 x 1, 24-bit picture, red then green.
    const std::string brush = WmfRecord(META_DIBCREATEPATTERNBRUSH, {5, 0, 40, 0, 2, 0, 1, 0, 1, 24, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 0x0000, 0x00FF, 0x00FF, 0x0000});
    // The brush's last four words are the bytes 00 00 FF, 00 FF 00 and two of padding. Read as
    // blue, green, red they are a red and a green pixel, in a row filled up to 8 bytes.
    TMetafile w;
    w.LoadFromBytes(Placeable(brush + WmfRecord(META_SELECTOBJECT, {0}) + WmfRecord(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0}) + WmfRecord(META_SELECTOBJECT, {1}) +
                              WmfRecord(META_RECTANGLE, {500, 1000, 0, 0})));
    const QImage area = Play(w);
    // The pattern is laid down in device pixels and not scaled with the picture, so the colour
    // changes from one pixel to the next: even x red, odd x green.
    EXPECT_EQ(area.pixel(100, 50), 0xFFFF0000u);
    EXPECT_EQ(area.pixel(101, 50), 0xFF00FF00u);
}

TEST(WindowsMetafile, TheWindowOriginMovesAndItsExtentScales) {
    const std::string fill = WmfRecord(META_CREATEBRUSHINDIRECT, {0, 0xFF00, 0x0000, 0}) + WmfRecord(META_SELECTOBJECT, {0})  // green brush
                             + WmfRecord(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0}) + WmfRecord(META_SELECTOBJECT, {1});    // null pen
    TMetafile moved, scaled;
    // The offset is stored y first, then x. With the origin at x 500, units 500 to 1000 fall where
    // 0 to 500 fell before, in the left half.
    moved.LoadFromBytes(Placeable(WmfRecord(META_OFFSETWINDOWORG, {0, 500}) + fill + WmfRecord(META_RECTANGLE, {500, 1000, 0, 500})));  // the right half
    // Stored as y denominator, y numerator, x denominator, x numerator: x is scaled by 2 / 1, the
    // extent grows from 1000 to 2000, and a rectangle 1000 wide fills half the area.
    scaled.LoadFromBytes(Placeable(WmfRecord(META_SCALEWINDOWEXT, {1, 1, 1, 2}) + fill + WmfRecord(META_RECTANGLE, {500, 1000, 0, 0})));  // x doubled
    // Both ways lead to the same picture: the left half green, the right half untouched.
    for (TMetafile* m : {&moved, &scaled}) {
        const QImage area = Play(*m);
        EXPECT_EQ(area.pixel(100, 100), 0xFF00FF00u);
        EXPECT_EQ(area.pixel(400, 100), kBackground);
    }
}

TEST(WindowsMetafile, PixelRecordsSetTheirPixel) {
    TMetafile w;
    w.LoadFromBytes(Placeable(WmfRecord(META_SETPIXEL, {0xFF00, 0x0000, 250, 500})));  // green at x 500, y 250
    const QRect dot = Ink(Play(w), 0xFF00FF00u);
    // A unit is only about half a pixel here, as x 500 is expected near 260, but the record still
    // has to set one whole pixel.
    EXPECT_EQ(dot.size(), QSize(1, 1)) << dot.x() << "," << dot.y() << " " << dot.width() << "x" << dot.height();
    // Leaves room for rounding: the two axes together may be off by 2 pixels.
    EXPECT_LE((dot.topLeft() - QPoint(260, 124)).manhattanLength(), 2) << dot.x() << "," << dot.y();
}

TEST(WindowsMetafile, ABoundingBoxWithNegativeCoordinatesPlays) {
    // In 16 bits -500 is 0xFE0C and -1000 is 0xFC18. Read without their sign they would be 65036
    // and 64536, far outside a box that starts at (-1000, -1000).
    const std::string records = WmfRecord(META_CREATEBRUSHINDIRECT, {0, 0x00FF, 0x0000, 0}) + WmfRecord(META_SELECTOBJECT, {0})  // red brush
                                + WmfRecord(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0}) + WmfRecord(META_SELECTOBJECT, {1})        // null pen
                                + WmfRecord(META_RECTANGLE, {static_cast<std::uint16_t>(-500), static_cast<std::uint16_t>(-500),
                                                     static_cast<std::uint16_t>(-1000), static_cast<std::uint16_t>(-1000)});  // the left half
    TMetafile m;
    m.LoadFromBytes(Placeable(records, true, -1000, -1000));
    const QImage area = Play(m);
    EXPECT_EQ(area.pixel(100, 100), 0xFFFF0000u);
    EXPECT_EQ(area.pixel(400, 100), kBackground);
}

TEST(WindowsMetafile, ANewObjectTakesTheLowestFreeIndex) {
    std::string records;
    // A palette record without parameters must still take an index. Otherwise the brush below
    // would become object 0 and the selection of 1234 would find nothing.
    for (int i = 0; i < 3000; ++i) records += WmfRecord(META_CREATEPALETTE, {});  // palettes: objects 0 to 2999
    // 1234 is the one gap below 3000. Once the brush has filled it, the pen can only go behind the
    // last palette, so the brush must be created before the pen.
    records += WmfRecord(META_DELETEOBJECT, {1234})                                 // free 1234
               + WmfRecord(META_CREATEBRUSHINDIRECT, {0, 0x00FF, 0x0000, 0})               // red brush: takes 1234
               + WmfRecord(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0})                      // null pen: takes 3000
               + WmfRecord(META_SELECTOBJECT, {1234}) + WmfRecord(META_SELECTOBJECT, {3000})
               + WmfRecord(META_RECTANGLE, {500, 500, 0, 0});
    TMetafile m;
    m.LoadFromBytes(Placeable(records));
    EXPECT_EQ(Play(m).pixel(100, 100), 0xFFFF0000u);
}

// A Windows metafile's DibCreatePatternBrush with BS_PATTERN holds a monochrome bitmap as a DIB:
// it fills in the text and background colours, where BS_DIBPATTERNPT takes the DIB's own table.
TEST(WindowsMetafile, APatternBrushOfAMonochromeBitmapTakesTheTextAndBackgroundColours) {
    // 2 x 1, one bit a pixel, a table of white and black, indices 0 then 1.
    const std::vector<std::uint32_t> dib = {40, 2, 1, 1 | (1u << 16), 0, 4, 0, 0, 2, 0, 0x00FFFFFF, 0x00000000, 0x00000040};
    // 0x00FF, 0x0000 is 0x000000FF, red; 0x0000, 0x00FF is 0x00FF0000, blue. Neither occurs in the
    // DIB's own table, so the result shows which source was used.
    const std::string colours = WmfRecord(META_SETTEXTCOLOR, {0x00FF, 0x0000})    // text: red
                                + WmfRecord(META_SETBKCOLOR, {0x0000, 0x00FF});  // background: blue
    // The pixel byte is 0x40, bits 01 from the left: even columns have index 0, odd ones index 1.
    // Style 3 turns these into the text and the background colour, style 5 into the table's white
    // and black.
    const struct {
        const char* name;
        int style;
        QRgb even, odd;
    } cases[] = {{"BS_PATTERN", 3, 0xFFFF0000, 0xFF0000FF}, {"BS_DIBPATTERNPT", 5, 0xFFFFFFFF, 0xFF000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record opens with the style and the colour usage, where 0 means a table of RGB
        // values; the DIB follows as 16-bit words.
        std::vector<int> words = {c.style, 0};
        for (int v : Words(dib)) words.push_back(v);
        TMetafile w;
        w.LoadFromBytes(Placeable(colours + WmfRecord(META_DIBCREATEPATTERNBRUSH, words) + WmfRecord(META_SELECTOBJECT, {0}) + WmfRecord(META_CREATEPENINDIRECT, {5, 0, 0, 0, 0}) +
                                  WmfRecord(META_SELECTOBJECT, {1}) + WmfRecord(META_RECTANGLE, {500, 1000, 0, 0})));
        const QImage area = Play(w);
        EXPECT_EQ(area.pixel(100, 50), c.even);
        EXPECT_EQ(area.pixel(101, 50), c.odd);
    }
}

}  // namespace

// SPDX-License-Identifier: MIT
// Enhanced metafiles of a few records each, played scaled into the picture area: mapping,
// objects, clipping, paths, text, bitmaps and the limits that end a picture.
#include "MetafileGraphic.h"
#include "ReaderTable.h"
#include "Rect.h"
#include "codes/Exception.h"

#include "support/MetafileBuilders.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QPainter>
#include <QRawFont>

#include <functional>
#include <fstream>

namespace {

TEST(EnhancedMetafile, PlaysScaledIntoTheWholeArea) {
    TMetafile m;
    m.LoadFromBytes(Shapes().Bytes());
    EXPECT_TRUE(m.Enhanced());
    EXPECT_EQ(m.Width(), 38);  // 10 mm at 96 pixels an inch
    const QImage area = Play(m);
    EXPECT_EQ(area.pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(area.pixel(250, 240), 0xFFFF0000u);
    EXPECT_EQ(area.pixel(390, 124), 0xFF0000FFu);
    EXPECT_EQ(area.pixel(300, 20), kBackground);
    EXPECT_EQ(area.pixel(515, 240), kBackground);
}

TEST(EnhancedMetafile, WorldTransformAndSavedStatesApply) {
    Emf e;
    const auto f = [](float v) { std::uint32_t u; std::memcpy(&u, &v, 4); return u; };
    e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x0000FF00, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN})
        .Record(EMR_SAVEDC, {})                                                   // save
        .Record(EMR_SETWORLDTRANSFORM, {f(0.5f), 0, 0, f(0.5f), f(50.0f), 0})               // half size, moved right
        .Record(EMR_RECTANGLE, {0, 0, 100, 100})                                     // lands on 50..100 x 0..50
        .Record(EMR_RESTOREDC, {static_cast<std::uint32_t>(-1)})                     // restore
        .Record(EMR_RECTANGLE, {0, 0, 10, 10});
    TMetafile m;
    m.LoadFromBytes(e.Bytes());
    const QImage area = Play(m);
    EXPECT_EQ(area.pixel(400, 200), 0xFF00FF00u);
    EXPECT_EQ(area.pixel(200, 200), kBackground);
    EXPECT_EQ(area.pixel(20, 20), 0xFF00FF00u);
}

TEST(EnhancedMetafile, AnisotropicMappingTakesWidthAndHeightInOrder) {
    Emf e;
    e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x000000FF, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN})
        .Record(EMR_SETMAPMODE, {8})               // anisotropic
        .Record(EMR_SETWINDOWEXTEX, {100, 50})          // window extent: width, height
        .Record(EMR_SETVIEWPORTEXTEX, {200, 50})         // viewport extent: twice as wide
        .Record(EMR_RECTANGLE, {0, 0, 25, 50});   // lands on 0..50 x 0..50
    TMetafile m;
    m.LoadFromBytes(e.Bytes());
    const QImage area = Play(m);
    EXPECT_EQ(area.pixel(200, 100), 0xFFFF0000u);
    EXPECT_EQ(area.pixel(300, 100), kBackground);
}

// The system's player passes over a record that fails, a selection of an object that was never
// made or was deleted, and plays the rest with what was selected before.
TEST(EnhancedMetafile, ASelectionOfAMissingObjectIsPassedOver) {
    Emf e;
    e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x000000FF, 0}).Record(EMR_SELECTOBJECT, {1});     // a red brush, selected
    e.Record(EMR_SELECTOBJECT, {77});                                      // an object the file never made
    e.Record(EMR_DELETEOBJECT, {1}).Record(EMR_SELECTOBJECT, {1});                       // deleted, then selected again
    e.Record(EMR_RECTANGLE, {0, 0, 100, 50});                           // still drawn, in red
    TMetafile m;
    m.LoadFromBytes(e.Bytes());
    EXPECT_EQ(Play(m).pixel(300, 20), 0xFFFF0000u);
}

// The clipping records, as the system plays them: a fill of the whole frame lands only where
// the clip lets it; the clip is part of the saved state.
TEST(EnhancedMetafile, ClippingRecordsLimitWhatIsDrawn) {
    const auto red = [] {
        Emf e;
        e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x000000FF, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN});  // red brush, no pen
        return e;
    };
    struct Case {
        const char* name;
        std::function<void(Emf&)> clip;
        std::vector<std::pair<QPoint, bool>> painted;  // area points, and whether they are red
    };
    const QPoint topLeft(100, 50), bottomRight(400, 200), topRight(400, 50), middle(260, 124);
    const std::vector<Case> cases = {
        {"intersect: the top-left quarter", [](Emf& e) { e.Record(EMR_INTERSECTCLIPRECT, {0, 0, 50, 25}); },
         {{topLeft, true}, {topRight, false}, {bottomRight, false}}},
        {"exclude: all but the top-left quarter", [](Emf& e) { e.Record(EMR_EXCLUDECLIPRECT, {0, 0, 50, 25}); },
         {{topLeft, false}, {topRight, true}, {bottomRight, true}}},
        {"intersect, offset to the bottom right", [](Emf& e) { e.Record(EMR_INTERSECTCLIPRECT, {0, 0, 50, 25}).Record(EMR_OFFSETCLIPRGN, {50, 25}); },
         {{topLeft, false}, {bottomRight, true}}},
        {"saved and restored: no clip again", [](Emf& e) { e.Record(EMR_SAVEDC, {}).Record(EMR_INTERSECTCLIPRECT, {0, 0, 50, 25}).Record(EMR_RESTOREDC, {static_cast<std::uint32_t>(-1)}); },
         {{topLeft, true}, {bottomRight, true}}},
        {"region copied: the right half", [](Emf& e) { e.Record(EMR_EXTSELECTCLIPRGN, {48, 5, 32, 1, 1, 16, 50, 0, 100, 50, 50, 0, 100, 50}); },
         {{topLeft, false}, {topRight, true}, {bottomRight, true}}},
        {"region reset", [](Emf& e) { e.Record(EMR_INTERSECTCLIPRECT, {0, 0, 50, 25}).Record(EMR_EXTSELECTCLIPRGN, {0, 5}); }, {{bottomRight, true}}},
        {"meta region, then a clip inside it", [](Emf& e) { e.Record(EMR_INTERSECTCLIPRECT, {0, 0, 50, 50}).Record(EMR_SETMETARGN, {}).Record(EMR_INTERSECTCLIPRECT, {0, 25, 100, 50}); },
         {{topLeft, false}, {QPoint(100, 200), true}, {bottomRight, false}}},
        {"a value out of range fails alone", [](Emf& e) { e.Record(EMR_EXTSELECTCLIPRGN, {0, 9}); }, {{middle, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Emf e = red();
        c.clip(e);
        e.Record(EMR_RECTANGLE, {0, 0, 100, 50});  // the whole frame
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        const QImage area = Play(m);
        for (const auto& [at, isRed] : c.painted)
            EXPECT_EQ(area.pixel(at), isRed ? 0xFFFF0000u : kBackground) << at.x() << "," << at.y();
    }
}

// Paths gather what is drawn between their brackets, Bézier curves among it; filling a path
// fills the letters of clip art and text that programs write as outlines.
TEST(EnhancedMetafile, PathsAndBezierCurvesAreFilledAndStroked) {
    Emf e;
    e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x0000FF00, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN});  // green brush, no pen
    e.Record(EMR_BEGINPATH, {})                                     // begin path
        .Record(EMR_MOVETOEX, {10, 10})                            // move to
        .Record(EMR_LINETO, {90, 10})                            // line to
        .Record(EMR_POLYBEZIERTO, {0, 0, 0, 0, 3, 90, 40, 10, 40, 10, 10})  // bezier to: down and back, a straight curve
        .Record(EMR_CLOSEFIGURE, {})                                  // close figure
        .Record(EMR_ENDPATH, {})                                  // end path
        .Record(EMR_FILLPATH, {0, 0, 0, 0});                       // fill path
    TMetafile m;
    m.LoadFromBytes(e.Bytes());
    const QImage area = Play(m);
    EXPECT_EQ(area.pixel(260, 124), 0xFF00FF00u);   // inside the figure
    EXPECT_EQ(area.pixel(20, 20), kBackground);     // outside it
    EXPECT_EQ(area.pixel(500, 240), kBackground);

    // A curve alone is stroked along its way, not drawn as a line between its ends.
    Emf curve;
    curve.Record(EMR_CREATEPEN, {2, 0, 3, 0, 0x000000FF}).Record(EMR_SELECTOBJECT, {2})  // a red pen, 3 wide
        .Record(EMR_POLYBEZIER16, {0, 0, 0, 0, 4, 10 | (10u << 16), 50 | (60u << 16), 50 | (60u << 16), 90 | (10u << 16)});
    TMetafile n;
    n.LoadFromBytes(curve.Bytes());
    const QImage bent = Play(n);
    EXPECT_EQ(bent.pixel(260, 50), kBackground);  // the straight line between the ends
    int red = 0;
    for (int y = 150; y < 249; ++y) red += bent.pixel(260, y) == 0xFFFF0000u;
    EXPECT_GT(red, 0);  // the curve dips down to the middle
}

// A clip path: what is drawn afterwards lands inside the path only.
TEST(EnhancedMetafile, APathSelectedAsTheClipLimitsWhatFollows) {
    const auto far = static_cast<std::uint32_t>(-1'000'000);  // millions of pixels off the picture
    const struct {
        const char* name;
        std::vector<std::uint32_t> polygon;  // the path: bounds, a count and the points
        bool topLeft, topRight, bottomRight;
    } cases[] = {
        {"the right half", {0, 0, 0, 0, 4, 50, 0, 100, 0, 100, 50, 50, 50}, false, true, true},
        {"the top-right quarter, from far above", {0, 0, 0, 0, 5, 50, far, 100, far, 100, 25, 75, 25, 50, 25}, false, true, false},
        {"the top half, from far to the left", {0, 0, 0, 0, 5, far, 0, 100, 0, 100, 25, 50, 25, far, 25}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Emf e;
        e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x000000FF, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN});
        e.Record(EMR_BEGINPATH, {}).RecordList(EMR_POLYGON, c.polygon).Record(EMR_ENDPATH, {}).Record(EMR_SELECTCLIPPATH, {5});
        e.Record(EMR_RECTANGLE, {0, 0, 100, 50});
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        const QImage area = Play(m);
        const auto red = [&](int x, int y) { return area.pixel(x, y) == 0xFFFF0000u; };
        EXPECT_EQ(red(100, 50), c.topLeft);
        EXPECT_EQ(red(400, 50), c.topRight);
        EXPECT_EQ(red(400, 200), c.bottomRight);
        EXPECT_FALSE(red(100, 200));
    }
}

// Text as the system lays it out: turned by its escapement, placed by the advances the file
// recorded, and a positive height taken as the cell's.
TEST(EnhancedMetafile, TextTurnsWithItsEscapementAndFollowsItsAdvances) {
    NeedFonts();
    const auto play = [](std::int32_t height, std::int32_t escapement, const std::vector<int>& dx, const std::u16string& text) {
        Emf e;
        e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF});  // transparent, red text
        e.RecordList(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, height, escapement)).Record(EMR_SELECTOBJECT, {1});
        e.Record(EMR_SETTEXTALIGN, {24});                          // baseline
        e.RecordList(EMR_EXTTEXTOUTW, TextRecord(10, 40, text, dx));
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        return Ink(Play(m), 0xFFFF0000u);
    };
    const QRect level = play(-10, 0, {}, u"IIIIIIII"), turned = play(-10, 900, {}, u"IIIIIIII");
    ASSERT_FALSE(level.isEmpty());
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_GT(level.width(), level.height());
    EXPECT_GT(turned.height(), turned.width());
    EXPECT_LT(turned.bottom(), 40 * 249 / 50);  // upwards from the reference point

    const QRect spread = play(-10, 0, {80, 5}, u"AB"), together = play(-10, 0, {}, u"AB");
    EXPECT_GT(spread.width(), 80 * 521 / 100);
    EXPECT_LT(together.width(), 30 * 521 / 100);

    const QRect cell = play(20, 0, {}, u"H"), character = play(-20, 0, {}, u"H");
    EXPECT_LT(cell.height(), character.height());
}

// A face of the system's own names draws with the face the program's font package carries under
// that name, not with the desktop's stand-in: Wingdings' letters are pictures.
TEST(EnhancedMetafile, TheSystemsFacesDrawWithTheirOwnLetters) {
    NeedFonts();
    if (!QFileInfo::exists("/usr/share/wine/fonts/wingding.ttf")) GTEST_SKIP() << "the system's faces are not installed";
    const auto letters = [](const std::u16string& face, std::uint32_t charset = 0) {
        Emf e;
        e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF});
        std::vector<std::uint32_t> font = FontRecord(1, -20, 0, face);
        font[6] |= charset << 24;
        e.RecordList(EMR_EXTCREATEFONTINDIRECTW, font).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SETTEXTALIGN, {24});
        e.RecordList(EMR_EXTTEXTOUTW, TextRecord(10, 40, u"JKLab"));
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        const QImage area = Play(m);
        return area.copy(Ink(area, 0xFFFF0000u));
    };
    const QImage wingdings = letters(u"Wingdings"), standIn = letters(u"Pigmento Missing Face");
    ASSERT_FALSE(wingdings.isNull());
    EXPECT_NE(wingdings, standIn);
    // Text in the symbol character set in a face that is not here draws in the system's Symbol.
    EXPECT_EQ(letters(u"Pigmento Missing Symbols", 2), letters(u"Symbol"));
    EXPECT_NE(letters(u"Pigmento Missing Symbols", 0), letters(u"Symbol"));
    // The face each name gets (the README's list): the system's own by their names, faces of
    // bitmaps alone too; the metric-compatible ones for the common three.
    const std::vector<std::pair<QString, QString>> faces{
        {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"", "Liberation Sans"},            {"MS Sans Serif", "MS Sans Serif"},      {"Tahoma", "Tahoma"},
        {"Small Fonts", "Small Fonts"},     {"System", "System"},                    {"Courier", "Courier"},
        {"Symbol", "Symbol"},               {"Wingdings", "Wingdings"},              {"tahoma", "Tahoma"}};
    for (const auto& [name, face] : faces) EXPECT_EQ(MetafileFace(name), face) << name.toStdString();
}

// The system draws text in the font it realised at a whole pixel height, at that size: a height
// that maps to 20.4 pixels on the surface draws the very letters of one that maps to 20.
TEST(EnhancedMetafile, TextIsDrawnInTheFontOfAWholePixelHeight) {
    NeedFonts();
    const auto letters = [](int areaHeight) {
        Emf e;
        e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF});
        e.RecordList(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, -10, 0)).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SETTEXTALIGN, {24});
        e.RecordList(EMR_EXTTEXTOUTW, TextRecord(10, 40, u"HOWDY"));
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        QImage area(521, areaHeight, QImage::Format_RGB32);
        area.fill(kBackground);
        m.Draw(area, TRect{0, 0, 521, areaHeight}, true);
        const QRect ink = Ink(area, 0xFFFF0000u);
        return area.copy(ink);
    };
    const QImage whole = letters(100), more = letters(102);  // 10 units high: 20 and 20.4 pixels
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(more.size(), whole.size());
    EXPECT_EQ(more, whole);
}

// Recorded advances are logical lengths along the baseline: they stretch as x does, whatever the
// vertical scale or the font's own width ([MS-EMF] EMR_EXTTEXTOUTW, its dx values).
TEST(EnhancedMetafile, RecordedAdvancesStretchAsTheBaselineDoes) {
    NeedFonts();
    // Two bars 60 units apart, in a font of no width and in one of a width.
    const auto bars = [](std::int32_t width, int areaWidth) {
        Emf e;
        e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF});
        std::vector<std::uint32_t> font = FontRecord(1, -10, 0);
        font[2] = static_cast<std::uint32_t>(width);
        e.RecordList(EMR_EXTCREATEFONTINDIRECTW, font).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SETTEXTALIGN, {24});
        e.RecordList(EMR_EXTTEXTOUTW, TextRecord(10, 40, u"II", {60, 5}));
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        QImage area(areaWidth, 249, QImage::Format_RGB32);
        area.fill(kBackground);
        m.Draw(area, TRect{0, 0, areaWidth, 249}, true);
        // The left edges of the two bars' ink.
        std::vector<int> starts;
        bool inBar = false;
        for (int x = 0; x < area.width(); ++x) {
            bool red = false;
            for (int y = 0; y < area.height() && !red; ++y) red = area.pixel(x, y) == 0xFFFF0000u;
            if (red && !inBar) starts.push_back(x);
            inBar = red;
        }
        return starts.size() == 2 ? starts[1] - starts[0] : -1;
    };
    for (const int areaWidth : {521, 260})
        for (const std::int32_t width : {0, 4}) {
            SCOPED_TRACE("area " + std::to_string(areaWidth) + ", font width " + std::to_string(width));
            EXPECT_NEAR(bars(width, areaWidth), 60.0 * areaWidth / 100, 2);
        }
}

// Records that set single pixels: each lands as the device pixel it names, enlarged with the frame.
// The system plays a picture through one transform, so text stretches with it; an ExtTextOut
// rectangle is filled with the background colour when opaque and keeps the text when clipped.
// A font of no width keeps the face's own width as the picture stretches; one of a width
// (the characters' average, in logical units) stretches with it.
TEST(EnhancedMetafile, TextKeepsItsOwnWidthOrStretchesByItsAndKeepsToItsRectangle) {
    NeedFonts();
    // Red text "IIIIIIII" at (10, 40), with the record's options and rectangle.
    const auto file = [](std::uint32_t options, std::vector<std::uint32_t> rect, const std::u16string& text = u"IIIIIIII", std::int32_t width = 0) {
        Emf e;
        e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF}).Record(EMR_SETBKCOLOR, {0x0000FF00});  // transparent, red text, green background
        std::vector<std::uint32_t> font = FontRecord(1, -10, 0);
        font[2] = static_cast<std::uint32_t>(width);
        e.RecordList(EMR_EXTCREATEFONTINDIRECTW, font).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SETTEXTALIGN, {24});
        std::vector<std::uint32_t> record = TextRecord(10, 40, text);
        record[11] = options;
        std::copy(rect.begin(), rect.end(), record.begin() + 12);
        e.RecordList(EMR_EXTTEXTOUTW, record);
        return e.Bytes();
    };
    const auto into = [](TMetafile& m, int width) {
        QImage area(width, 249, QImage::Format_RGB32);
        area.fill(kBackground);
        m.Draw(area, TRect{0, 0, width, 249}, true);
        return area;
    };
    TMetafile plain, sized, opaque, clipped;
    plain.LoadFromBytes(file(0, {0, 0, 0, 0}));
    sized.LoadFromBytes(file(0, {0, 0, 0, 0}, u"IIIIIIII", 4));
    opaque.LoadFromBytes(file(2, {0, 0, 50, 50}, u""));  // ETO_OPAQUE over the left half, no text
    clipped.LoadFromBytes(file(4, {60, 0, 100, 50}));    // ETO_CLIPPED to the right, where the text is not
    const QRect wide = Ink(into(plain, 521), 0xFFFF0000u), narrow = Ink(into(plain, 260), 0xFFFF0000u);
    ASSERT_FALSE(wide.isEmpty());
    ASSERT_FALSE(narrow.isEmpty());
    EXPECT_NEAR(double(wide.width()) / narrow.width(), 1.0, 0.2);
    EXPECT_NEAR(wide.height(), narrow.height(), 1);
    const QRect sizedWide = Ink(into(sized, 521), 0xFFFF0000u), sizedNarrow = Ink(into(sized, 260), 0xFFFF0000u);
    ASSERT_FALSE(sizedNarrow.isEmpty());
    EXPECT_NEAR(double(sizedWide.width()) / sizedNarrow.width(), 2.0, 0.35);

    const QImage filled = Play(opaque);
    EXPECT_EQ(filled.pixel(100, 100), 0xFF00FF00u);
    EXPECT_EQ(filled.pixel(400, 100), kBackground);

    EXPECT_TRUE(Ink(Play(clipped), 0xFFFF0000u).isEmpty());
}

// Scaling the window or the viewport by a fraction changes the mapping as setting it would.
TEST(EnhancedMetafile, ScalingTheWindowOrTheViewportMapsAnew) {
    const struct {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint32_t> fraction;  // x numerator, x denominator, y numerator, y denominator
        bool rightHalf;
    } cases[] = {
        {"window twice as wide", 32, {2, 1, 1, 1}, false},
        {"viewport half as wide", 31, {1, 2, 1, 1}, false},
        {"a zero denominator: passed over", 32, {2, 0, 1, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Emf e;
        e.Record(EMR_SETMAPMODE, {8}).Record(EMR_SETWINDOWEXTEX, {100, 50}).Record(EMR_SETVIEWPORTEXTEX, {100, 50});  // anisotropic, one unit a pixel
        e.RecordList(c.type, c.fraction);
        e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x0000FF00, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN}).Record(EMR_RECTANGLE, {0, 0, 100, 50});
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        const QImage area = Play(m);
        EXPECT_EQ(area.pixel(100, 100), 0xFF00FF00u);
        EXPECT_EQ(area.pixel(400, 100) == 0xFF00FF00u, c.rightHalf);
    }
}

// With TA_UPDATECP text begins at the current position and moves it on, so pieces follow on.
TEST(EnhancedMetafile, TextAtTheCurrentPositionMovesItOn) {
    NeedFonts();
    const auto ink = [](int pieces) {
        Emf e;
        e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF});
        e.RecordList(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, -10, 0)).Record(EMR_SELECTOBJECT, {1});
        e.Record(EMR_SETTEXTALIGN, {1 | 24}).Record(EMR_MOVETOEX, {10, 40});  // TA_UPDATECP on the baseline, from (10, 40)
        for (int i = 0; i < pieces; ++i) e.RecordList(EMR_EXTTEXTOUTW, TextRecord(70, 10, u"HHH"));  // the point given is not used
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        return Ink(Play(m), 0xFFFF0000u);
    };
    const QRect one = ink(1), two = ink(2);
    ASSERT_FALSE(one.isEmpty());
    EXPECT_LT(one.left(), 20 * 521 / 100);                 // at the current position
    EXPECT_GT(one.bottom(), 30 * 249 / 50);
    EXPECT_NEAR(two.width(), 2 * one.width(), one.width() / 4);  // the second piece after the first
}

// Text a fraction of a pixel high stays that small; only a height of 0 asks for a default size.
TEST(EnhancedMetafile, TextKeepsItsSizeHoweverSmall) {
    NeedFonts();
    const auto ink = [](std::int32_t height) {
        Emf e;
        e.Record(EMR_SETMAPMODE, {8}).Record(EMR_SETWINDOWEXTEX, {10000, 5000}).Record(EMR_SETVIEWPORTEXTEX, {100, 50});  // a hundred units a pixel
        e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF});
        e.RecordList(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, height, 0)).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SETTEXTALIGN, {24});
        e.RecordList(EMR_EXTTEXTOUTW, TextRecord(1000, 4000, u"HHHHHHHH"));
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        return Ink(Play(m), 0xFFFF0000u);
    };
    EXPECT_LE(ink(-20).height(), 3);  // a fifth of a pixel in the file's own device
    EXPECT_GT(ink(0).height(), 5);    // the default size
}

// Text is smoothed as its font's quality asks: never, always (in grey), or as the desktop's
// fontconfig setting says; and only at the sizes the face itself smooths at (Liberation Sans
// keeps 9 to 17 pixels sharp). The test runs twice: on a desktop that smooths and on one that
// turned smoothing off (PIGMENTO_DESKTOP_SMOOTHS, with a fontconfig file that says so).
TEST(MetafileText, IsSmoothedAsItsQualityAndTheDesktopSay) {
    NeedFonts();
    const char* setting = std::getenv("PIGMENTO_DESKTOP_SMOOTHS");
    if (setting == nullptr) GTEST_SKIP() << "run by ctest, with the desktop's setting";
    const bool desktop = std::string(setting) == "1";
    // Red text on black: a smoothed edge is a red between the two, with no green or blue.
    const auto smoothed = [](std::uint8_t quality, std::int32_t height) {
        Emf e;
        e.Record(EMR_SELECTOBJECT, {NULL_PEN}).Record(EMR_SELECTOBJECT, {BLACK_BRUSH}).Record(EMR_RECTANGLE, {0, 0, 101, 51});
        e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF});
        e.RecordList(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, height, 0, u"Liberation Sans", 0, quality)).Record(EMR_SELECTOBJECT, {1});
        e.RecordList(EMR_EXTTEXTOUTW, TextRecord(2, 2, u"Sage"));
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        QImage area(100, 50, QImage::Format_RGB32);
        m.Draw(area, TRect{0, 0, 100, 50}, true);
        int between = 0, lit = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const QRgb c = area.pixel(x, y);
                between += qRed(c) > 0 && qRed(c) < 255 ? 1 : 0;
                lit += qRed(c) > 0 ? 1 : 0;
            }
        EXPECT_GT(lit, 20) << "quality " << int{quality} << ", height " << height;
        return between > 0;
    };
    struct Case {
        std::uint8_t quality;
        std::int32_t height;
        bool smoothed;
    };
    for (const Case& c : std::vector<Case>{{3, -24, false},        // NONANTIALIASED_QUALITY
                                           {4, -24, true},         // ANTIALIASED_QUALITY, whatever the desktop says
                                           {5, -24, true},         // CLEARTYPE_QUALITY, in grey
                                           {4, -7, true},
                                           {4, -13, false},        // a size the face keeps sharp
                                           {0, -24, desktop},      // DEFAULT_QUALITY
                                           {1, -24, desktop},      // DRAFT_QUALITY
                                           {2, -24, desktop}}) {   // PROOF_QUALITY
        EXPECT_EQ(smoothed(c.quality, c.height), c.smoothed) << "quality " << int{c.quality} << ", height " << c.height;
    }
}

// Text that starts off the surface and whose advances carry it across and far beyond draws
// nothing where its characters land off the surface, and plays on safely (those positions are
// beyond any whole pixel a surface has).
TEST(MetafileText, PlacedFarOffTheSurfaceDrawsNothing) {
    NeedFonts();
    Emf e;
    e.Record(EMR_SETMAPMODE, {8}).Record(EMR_SETWINDOWEXTEX, {100, 50}).Record(EMR_SETVIEWPORTEXTEX, {1000, 500});  // ten pixels a unit
    e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF});
    std::vector<std::uint32_t> font = FontRecord(1, -1, 0);
    font[6] = 0x00010100;  // underlined and struck out
    e.RecordList(EMR_EXTCREATEFONTINDIRECTW, font).Record(EMR_SELECTOBJECT, {1});
    e.RecordList(EMR_EXTTEXTOUTW, TextRecord(-90, 20, u"far", {2000000000, 2000000000, 2000000000}));
    e.RecordList(EMR_EXTTEXTOUTW, TextRecord(190, 30, u"off", {-2000000000, -2000000000, -2000000000}));
    TMetafile m;
    m.LoadFromBytes(e.Bytes());
    EXPECT_TRUE(Ink(Play(m), 0xFFFF0000u).isEmpty());
}

// Text between a path's brackets becomes the outlines of its characters in the path.
TEST(EnhancedMetafile, TextInAPathAddsItsOutlines) {
    NeedFonts();
    Emf e;
    e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x00FF0000});                           // blue text
    e.Record(EMR_CREATEBRUSHINDIRECT, {2, 0, 0x000000FF, 0}).Record(EMR_SELECTOBJECT, {2}).Record(EMR_SELECTOBJECT, {NULL_PEN});  // red brush, no pen
    e.RecordList(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, -30, 0)).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SETTEXTALIGN, {24});
    e.Record(EMR_BEGINPATH, {}).RecordList(EMR_EXTTEXTOUTW, TextRecord(10, 40, u"HHHH")).Record(EMR_ENDPATH, {}).Record(EMR_FILLPATH, {0, 0, 0, 0});  // filled
    TMetafile m;
    m.LoadFromBytes(e.Bytes());
    const QImage area = Play(m);
    const QRect filled = Ink(area, 0xFFFF0000u);
    EXPECT_FALSE(filled.isEmpty());
    EXPECT_TRUE(Ink(area, 0xFF0000FFu).isEmpty());  // not drawn as text
    EXPECT_GT(filled.width(), filled.height());
    EXPECT_LT(filled.bottom(), 41 * 249 / 50);       // on the baseline
}

TEST(EnhancedMetafile, PixelRecordsSetTheirPixel) {
    Emf e;
    e.Record(EMR_SETPIXELV, {50, 25, 0x000000FF});  // the middle, red
    TMetafile m;
    m.LoadFromBytes(e.Bytes());
    // One pixel of the area, where the point lands (260.5, 124.5 at a scale of 5.21 by 4.98),
    // rounded: not the frame pixel's square stretched.
    EXPECT_EQ(Ink(Play(m), 0xFFFF0000u), QRect(261, 125, 1, 1));
}

// The metric mapping modes map through the reference device the header names: a picture made
// on a 600-dpi device in 0.01 mm that fills its frame fills the whole area.
TEST(EnhancedMetafile, MetricUnitsMapThroughTheReferenceDevice) {
    Emf e;
    e.Device(4961, 7016, 210, 297, 10000, 5000);  // A4 at 600 dpi; a frame of 100 x 50 mm
    e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x000000FF, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN});
    e.Record(EMR_SETMAPMODE, {3});                                                      // MM_HIMETRIC: y grows upwards
    e.Record(EMR_RECTANGLE, {0, 0, 10000, static_cast<std::uint32_t>(-5000)});         // the frame
    TMetafile m;
    m.LoadFromBytes(e.Bytes());
    const QRect ink = Ink(Play(m), 0xFFFF0000u);
    EXPECT_GE(ink.width(), 519);
    EXPECT_GE(ink.height(), 247);
}

// A frame anywhere plays like any other: one left of and above the origin too.
TEST(EnhancedMetafile, AFrameWithNegativeCoordinatesPlays) {
    Emf e;
    e.FrameAt(-1000, -500);  // -100..0 x -50..0 device pixels
    e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x000000FF, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN});
    e.Record(EMR_RECTANGLE, {static_cast<std::uint32_t>(-100), static_cast<std::uint32_t>(-50), static_cast<std::uint32_t>(-50), 0});  // the left half
    TMetafile m;
    m.LoadFromBytes(e.Bytes());
    EXPECT_EQ(m.Width(), 38);
    const QImage area = Play(m);
    EXPECT_EQ(area.pixel(100, 100), 0xFFFF0000u);
    EXPECT_EQ(area.pixel(400, 100), kBackground);
}

TEST(EnhancedMetafile, RecordsThatDoNotFitEndThePicture) {
    std::string cut = Shapes().Bytes();
    cut[88 + 4] = '\xF0';                                    // the first record claims far more than the file
    TMetafile n;
    n.LoadFromBytes(cut);
    EXPECT_EQ(Play(n).pixel(5, 5), kBackground);

    Emf counts;
    counts.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x000000FF, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_POLYGON16, {0, 0, 0, 0, 1000000, 0});  // 1 000 000 points in 8 bytes
    TMetafile o;
    o.LoadFromBytes(counts.Bytes());
    EXPECT_EQ(Play(o).pixel(5, 5), kBackground);
}

TEST(EnhancedMetafile, StretchDIBitsFillsItsDestination) {
    Emf e;
    e.Record(EMR_STRETCHDIBITS, {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 80, 40, 120, 8, 0, 0x00CC0020, 100, 50,
                  40, 2, 1, 1 | (24u << 16), 0, 8, 0, 0, 0, 0,     // a 2 x 1 picture, 24 bits
                  0xFFFF0000u, 0x00000000u});                      // red, blue
    ExpectRedThenBlueFillTheArea(e.Bytes());
}

// Office programs keep the pictures in their charts as whole PNG or JPEG streams in a DIB
// (compression BI_PNG, BI_JPEG): they are drawn like any other.
// Bitmaps combine with what is drawn by their raster operation: a transparent bitmap is a mask
// painted in, then the picture ANDed; blits without a bitmap fill black, white, the inverse of
// the destination or the brush. AlphaBlend blends, TransparentBlt leaves one colour out.
TEST(EnhancedMetafile, BlitsCombineWithTheDestinationByTheirRasterOperation) {
    // StretchDIBits over the whole frame of a 2 x 1, 24-bit picture: two words of pixels.
    const auto picture = [](std::uint32_t rop, std::uint32_t w0, std::uint32_t w1) {
        return std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 80, 40, 120, 8, 0, rop, 100, 50,
                                          40, 2, 1, 1 | (24u << 16), 0, 8, 0, 0, 0, 0, w0, w1};
    };
    // BitBlt over the whole frame with no bitmap.
    const auto blit = [](std::uint32_t rop) {
        return std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 100, 50, rop, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0, 0, 0, 0, 0};
    };
    // AlphaBlend or TransparentBlt over the whole frame of a 2 x 1 picture of 24 or 32 bits.
    const auto blend = [](std::uint32_t operation, std::uint32_t w0, std::uint32_t w1, std::uint32_t bits) {
        return std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 100, 50, operation, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0,
                                          108, 40, 148, 8, 2, 1, 40, 2, 1, 1 | (bits << 16), 0, 8, 0, 0, 0, 0, w0, w1};
    };
    constexpr QRgb green = 0xFF00FF00, red = 0xFFFF0000;
    const struct {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> records;
        QRgb left, right;
    } cases[] = {
        {"mask (black, white) painted in, then (white, red) ANDed",
         {{81, picture(0x00EE0086, 0xFF000000, 0x0000FFFF)}, {81, picture(0x008800C6, 0x00FFFFFF, 0x0000FF00)}}, green, red},
        {"red XORed", {{81, picture(0x00660046, 0x00FF0000, 0x0000FF00)}}, 0xFFFFFF00, 0xFFFFFF00},
        {"red copied", {{81, picture(0x00CC0020, 0x00FF0000, 0x0000FF00)}}, red, red},
        {"blackness", {{76, blit(0x00000042)}}, 0xFF000000, 0xFF000000},
        {"whiteness", {{76, blit(0x00FF0062)}}, 0xFFFFFFFF, 0xFFFFFFFF},
        {"destination inverted", {{76, blit(0x00550009)}}, 0xFFFF00FF, 0xFFFF00FF},
        {"the brush, a blue one", {{39, {2, 0, 0x00FF0000, 0}}, {37, {2}}, {76, blit(0x00F00021)}}, 0xFF0000FF, 0xFF0000FF},
        {"(red, blue) blended at half", {{114, blend(0x00800000, 0xFFFF0000, 0x00000000, 24)}}, 0xFF807F00, 0xFF007F80},
        {"(red, clear) blended by its own alpha", {{114, blend(0x01FF0000, 0xFFFF0000, 0x00000000, 32)}}, red, green},
        {"(red, blue) with blue left out", {{116, blend(0x00FF0000, 0xFFFF0000, 0x00000000, 24)}}, red, green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Emf e;
        e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x0000FF00, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN}).Record(EMR_RECTANGLE, {0, 0, 100, 50});  // green
        for (const auto& [type, params] : c.records) e.RecordList(type, params);
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        const QImage area = Play(m);
        // Blending may round a channel either way.
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 && std::abs(qBlue(a) - qBlue(b)) <= 1;
        };
        EXPECT_PRED2(near, area.pixel(100, 100), c.left);
        EXPECT_PRED2(near, area.pixel(400, 200), c.right);
    }
    // SetDIBitsToDevice: the picture at its own size, two units by one, at the frame's corner.
    Emf e;
    e.Record(EMR_SETDIBITSTODEVICE, {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 76, 40, 116, 8, 0, 0, 1,
                  40, 2, 1, 1 | (24u << 16), 0, 8, 0, 0, 0, 0, 0xFFFF0000u, 0x00000000u});  // red, blue
    TMetafile m;
    m.LoadFromBytes(e.Bytes());
    const QImage area = Play(m);
    EXPECT_EQ(area.pixel(2, 2), red);
    EXPECT_EQ(area.pixel(8, 2), 0xFF0000FFu);
    EXPECT_EQ(area.pixel(100, 100), kBackground);
}

// Pattern brushes tile their bitmap on the surface's own pixels; a monochrome one fills with the
// text colour for its first index and the background colour for its second.
TEST(EnhancedMetafile, PatternBrushesTileTheirBitmap) {
    constexpr QRgb red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
    Emf mono, bare, colour;
    mono.Record(EMR_CREATEMONOBRUSH, {1, 0, 32, 48, 80, 4, 40, 2, 1, 1 | (1u << 16), 0, 4, 0, 0, 2, 0,  // 2 x 1, one bit each
                     0x00FFFFFF, 0x00000000, 0x00000040})                            // white, black; 0 then 1
        .Record(EMR_SETTEXTCOLOR, {0x000000FF})                                                      // text: red
        .Record(EMR_SETBKCOLOR, {0x00FF0000});                                                     // background: blue
    bare.Record(EMR_CREATEMONOBRUSH, {1, 2, 32, 40, 72, 4, 40, 2, 1, 1 | (1u << 16), 0, 4, 0, 0, 0, 0, 0x00000040})  // no table
        .Record(EMR_SETTEXTCOLOR, {0x000000FF})
        .Record(EMR_SETBKCOLOR, {0x00FF0000});
    colour.Record(EMR_CREATEDIBPATTERNBRUSHPT, {1, 0, 32, 40, 72, 8, 40, 2, 1, 1 | (24u << 16), 0, 8, 0, 0, 0, 0,  // 2 x 1, 24 bits
                       0x00FF0000, 0x000000FF});                                            // red, green
    const struct {
        const char* name;
        Emf& file;
        QRgb even, odd;
    } cases[] = {{"monochrome, its table not used", mono, red, blue}, {"monochrome without a table", bare, red, blue}, {"colour", colour, red, green}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.file.Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN}).Record(EMR_RECTANGLE, {0, 0, 100, 50});
        TMetafile m;
        m.LoadFromBytes(c.file.Bytes());
        const QImage area = Play(m);
        for (int x : {100, 102, 300}) EXPECT_EQ(area.pixel(x, 100), c.even) << x;
        for (int x : {101, 103, 301}) EXPECT_EQ(area.pixel(x, 100), c.odd) << x;
    }
}

TEST(EnhancedMetafile, PngAndJpegStreamsInABitmapRecordAreDrawn) {
    // Halves of whole 16-pixel blocks, so that the JPEG's colour sampling keeps them apart.
    QImage picture(32, 16, QImage::Format_RGB32);
    picture.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    for (const char* format : {"PNG", "JPEG"}) {
        SCOPED_TRACE(format);
        QByteArray stream;
        QBuffer buffer(&stream);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format, 100);
        while (stream.size() % 4 != 0) stream.append('\0');
        const auto bytes = static_cast<std::uint32_t>(stream.size());
        std::vector<std::uint32_t> record = {0, 0, 0, 0, 0, 0, 0, 0, 32, 16, 80, 40, 120, bytes, 0, 0x00CC0020, 100, 50,
                                             40, 32, 16, 1 | (24u << 16), std::string(format) == "PNG" ? 5u : 4u, bytes, 0, 0, 0, 0};
        TMetafile m;
        const QImage area = PlayWithBytes(m, EMR_STRETCHDIBITS, record, stream.constData(), static_cast<std::size_t>(stream.size()));
        const QColor left(area.pixel(100, 120)), right(area.pixel(400, 120));
        EXPECT_GT(left.red(), 200);
        EXPECT_LT(left.blue(), 60);
        EXPECT_GT(right.blue(), 200);
        EXPECT_LT(right.red(), 60);
    }
}

// A bitmap of 1601 x 1203 (well over a million pixels) shrunk into the area, whole and in part:
// only the pixels the area samples are decoded, and they are the very pixels the toolkit's own
// nearest-neighbour drawing of the whole bitmap shows.
TEST(EnhancedMetafile, ALargeBitmapShrunkIsDecodedOnlyWhereTheAreaSamplesIt) {
    constexpr int w = 1601, h = 1203;
    const std::size_t stride = (w * 3 + 3) / 4 * 4;
    std::string bits(stride * h, '\0');
    QImage picture(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int r = (x * 7 + y) & 255, g = (y * 5) & 255, b = ((x ^ y) * 3) & 255;
            picture.setPixel(x, y, qRgb(r, g, b));
            char* p = bits.data() + stride * static_cast<std::size_t>(h - 1 - y) + 3 * static_cast<std::size_t>(x);  // bottom-up
            p[0] = static_cast<char>(b);
            p[1] = static_cast<char>(g);
            p[2] = static_cast<char>(r);
        }
    struct Case {
        const char* name;
        QRect from;  // in the picture, from its top
    };
    for (const Case& c : {Case{"whole", QRect(0, 0, w, h)}, Case{"part", QRect(211, 97, w - 300, h - 150)}}) {
        SCOPED_TRACE(c.name);
        // StretchDIBits over the frame; its source counts rows from the bottom of the bitmap.
        std::vector<std::uint32_t> record = {0, 0, 0, 0, 0, 0, static_cast<std::uint32_t>(c.from.x()), static_cast<std::uint32_t>(h - c.from.bottom() - 1),
                                             static_cast<std::uint32_t>(c.from.width()), static_cast<std::uint32_t>(c.from.height()), 80, 40, 120,
                                             static_cast<std::uint32_t>(bits.size()), 0, 0x00CC0020, 100, 50,
                                             40, w, h, 1 | (24u << 16), 0, 0, 0, 0, 0, 0};
        TMetafile m;
        const QImage area = PlayWithBytes(m, EMR_STRETCHDIBITS, record, bits.data(), bits.size());
        // Decoding all of the part would cost a unit a pixel, and copying it four more.
        EXPECT_LT(m.WorkDone(), double(c.from.width()) * c.from.height()) << "only the samples were decoded";
        QImage expected(521, 249, QImage::Format_RGB32);
        expected.fill(kBackground);
        QPainter painter(&expected);
        painter.drawImage(QRectF(0, 0, 521, 249), picture, c.from);
        painter.end();
        EXPECT_TRUE(area == expected);
    }
}

TEST(EnhancedMetafile, PolyPolygonsFollowTheFillMode) {
    const auto pt = [](int x, int y) { return static_cast<std::uint32_t>(x) | (static_cast<std::uint32_t>(y) << 16); };
    for (const bool winding : {false, true}) {
        Emf e;
        e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x000000FF, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN});
        if (winding) e.Record(EMR_SETPOLYFILLMODE, {2});
        e.Record(EMR_POLYPOLYGON16, {0, 0, 0, 0, 2, 8, 4, 4, pt(0, 0), pt(60, 0), pt(60, 50), pt(0, 50), pt(20, 0), pt(80, 0), pt(80, 50), pt(20, 50)});
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        const QImage area = Play(m);
        EXPECT_EQ(area.pixel(50, 100), 0xFFFF0000u);
        EXPECT_EQ(area.pixel(210, 100), winding ? 0xFFFF0000u : kBackground) << winding;  // where the two overlap
        EXPECT_EQ(area.pixel(500, 100), kBackground);
    }
}

// An enhanced metafile is recognised by its type and signature; one that ends inside its
// header ends before a block the reader needs.
TEST(EnhancedMetafile, AHeaderCutShortIsAReadError) {
    const std::string whole = Emf().Bytes();
    for (std::size_t n : {44, 60, 87}) EXPECT_EQ(LoadMessage(whole.substr(0, n)), "Stream read error") << n;
    EXPECT_EQ(LoadMessage(whole.substr(0, 40)), "Metafile is not valid");  // the signature is not there yet
    EXPECT_EQ(LoadMessage(whole), "loaded");
}

// Playing takes time in proportion to the file: past the drawing budget the rest of the picture
// is not drawn; saves past the depth limit are ignored while the drawing goes on.
TEST(EnhancedMetafile, LimitsEndThePictureOrIgnoreASaveButNeverHang) {
    const auto picture = [](int fills, int saves) {
        Emf e;
        e.Record(EMR_CREATEBRUSHINDIRECT, {1, 0, 0x000000FF, 0}).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SELECTOBJECT, {NULL_PEN});
        for (int i = 0; i < saves; ++i) e.Record(EMR_SAVEDC, {});
        for (int i = 0; i < fills; ++i) e.Record(EMR_RECTANGLE, {0, 0, 99, 49});  // the whole area, red
        e.Record(EMR_CREATEBRUSHINDIRECT, {2, 0, 0x00FF0000, 0}).Record(EMR_SELECTOBJECT, {2}).Record(EMR_RECTANGLE, {0, 0, 10, 10});  // a blue corner
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        return Play(m);
    };
    EXPECT_EQ(picture(100, 0).pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(picture(100, 5000).pixel(5, 5), 0xFF0000FFu);
    const QImage ended = picture(20'000, 0);
    EXPECT_EQ(ended.pixel(5, 5), 0xFFFF0000u);  // the fills that fit were drawn, the corner not
}

// The bits of a DIB in a record start where the record's offset puts them, whatever the writer
// left between the colour table and them (one real file keeps a 2-colour mask 260 bytes after
// its table). Bytes in that slack read as bits would show white.
TEST(EnhancedMetafile, BitmapBitsStartAtTheirOffsetPastAnySlack) {
    constexpr std::uint32_t slackWords = 65;  // 260 bytes of 0xFF
    const struct {
        int bits;
        std::vector<std::uint32_t> table;
        std::uint32_t row;  // one row of two pixels, red then blue
    } cases[] = {
        {1, {0x00FF0000, 0x000000FF}, 0x00000040},
        {4, {0x00FF0000, 0x000000FF}, 0x00000001},
        {8, {0x00FF0000, 0x000000FF}, 0x00000100},
        {24, {}, 0xFFFF0000},  // red (B G R), then blue's first byte; its other two and padding follow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        const auto tableWords = static_cast<std::uint32_t>(c.table.size());
        const std::uint32_t cbBmi = 40 + 4 * tableWords + 4 * slackWords, offBits = 80 + cbBmi;
        const std::uint32_t cbBits = c.bits == 24 ? 8 : 4;
        std::vector<std::uint32_t> p = {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 80, cbBmi, offBits, cbBits, 0, 0x00CC0020, 100, 50,
                                        40, 2, 1, 1 | (static_cast<std::uint32_t>(c.bits) << 16), 0, cbBits, 0, 0, tableWords, 0};
        p.insert(p.end(), c.table.begin(), c.table.end());
        p.insert(p.end(), slackWords, 0xFFFFFFFFu);
        p.push_back(c.row);
        if (c.bits == 24) p.push_back(0x00000000);
        Emf e;
        e.RecordList(EMR_STRETCHDIBITS, p);
        ExpectRedThenBlueFillTheArea(e.Bytes());
    }
}

// Turned text under a mapping that mirrors an axis (charts with logical y growing upwards): the
// escapement turns in logical space, so on the surface it turns the other way, and the alignment
// applies along that turned baseline. Each case asks on which side of the reference point the
// ink lies: along the baseline (left, centre, right alignment) and across it (top, baseline).
TEST(EnhancedMetafile, TurnedTextUnderAMirroredMappingTurnsTheOtherWay) {
    NeedFonts();
    enum Mapping { Upright, YMirrored, XMirrored };
    enum Side { Before, Both, After };  // of the reference point, up or left first on the surface
    const auto play = [](Mapping mapping, std::int32_t escapement, std::uint32_t align) {
        // Anisotropic, one unit a pixel of the 100 x 50 frame; the reference point (50, 25)
        // lands at the frame's centre whichever axis is mirrored.
        Emf e;
        e.Record(EMR_SETMAPMODE, {8});
        e.Record(EMR_SETWINDOWEXTEX, {mapping == XMirrored ? static_cast<std::uint32_t>(-100) : 100u, mapping == YMirrored ? static_cast<std::uint32_t>(-50) : 50u});
        e.Record(EMR_SETVIEWPORTEXTEX, {100, 50});
        e.Record(EMR_SETVIEWPORTORGEX, {mapping == XMirrored ? 100u : 0u, mapping == YMirrored ? 50u : 0u});
        e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF});  // transparent, red text
        e.RecordList(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, -8, escapement)).Record(EMR_SELECTOBJECT, {1});
        e.Record(EMR_SETTEXTALIGN, {align});
        e.RecordList(EMR_EXTTEXTOUTW, TextRecord(50, 25, u"HHHH"));
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        return Ink(Play(m), 0xFFFF0000u);
    };
    const QPoint ref(50 * 521 / 100, 25 * 249 / 50);
    constexpr int slack = 3;
    // Where the ink lies against the reference point on one axis.
    const auto side = [](int from, int to, int at) { return to <= at + slack ? Before : from >= at - slack ? After : Both; };
    constexpr std::uint32_t left = 0, right = 2, centre = 6, top = 0, baseline = 24;
    const struct {
        Mapping mapping;
        std::int32_t escapement;
        bool up;  // the baseline runs up the surface
    } turns[] = {
        {Upright, 900, true}, {Upright, 2700, false},
        {YMirrored, 900, false}, {YMirrored, 2700, true},
        {XMirrored, 900, false}, {XMirrored, 2700, true},
    };
    for (const auto& turn : turns) {
        for (std::uint32_t h : {left, centre, right}) {
            for (std::uint32_t v : {top, baseline}) {
                SCOPED_TRACE(::testing::Message() << "mapping " << turn.mapping << ", escapement " << turn.escapement << ", align " << (h | v));
                const QRect ink = play(turn.mapping, turn.escapement, h | v);
                ASSERT_FALSE(ink.isEmpty());
                ASSERT_GT(ink.height(), ink.width());  // turned
                // Along the baseline: from the reference point onwards when left-aligned.
                const Side along = h == centre ? Both : (h == left) == turn.up ? Before : After;
                EXPECT_EQ(side(ink.top(), ink.bottom(), ref.y()), along);
                // Across it: the letters' tops lie to the left of a baseline running up; from
                // the top line the letters hang the other way.
                const Side across = (v == baseline) == turn.up ? Before : After;
                EXPECT_EQ(side(ink.left(), ink.right(), ref.x()), across);
            }
        }
    }
}

// ExtTextOutW with ETO_GLYPH_INDEX carries glyph numbers of the selected face: drawn from that
// face when it is here, and from its substitute's glyphs at those numbers when it is not.
TEST(EnhancedMetafile, GlyphIndicesDrawTheNamedFacesGlyphsOrTheSubstitutes) {
    NeedFonts();
    QFont liberation(QStringLiteral("Liberation Sans"));
    liberation.setPixelSize(40);
    const QList<quint32> h = QRawFont::fromFont(liberation).glyphIndexesForString(QStringLiteral("H"));
    ASSERT_EQ(h.size(), 1);
    const auto play = [](const std::u16string& face, const std::u16string& text, bool glyphs) {
        Emf e;
        e.Record(EMR_SETBKMODE, {1}).Record(EMR_SETTEXTCOLOR, {0x000000FF});
        e.RecordList(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, -8, 0, face)).Record(EMR_SELECTOBJECT, {1}).Record(EMR_SETTEXTALIGN, {24});
        std::vector<std::uint32_t> record = TextRecord(10, 30, text);
        if (glyphs) record[11] = 0x10;  // options: ETO_GLYPH_INDEX
        e.RecordList(EMR_EXTTEXTOUTW, record);
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        return Ink(Play(m), 0xFFFF0000u);
    };
    const std::u16string glyphH(1, static_cast<char16_t>(h[0]));
    const QRect asGlyph = play(u"Liberation Sans", glyphH, true), asText = play(u"Liberation Sans", u"H", false);
    ASSERT_FALSE(asText.isEmpty());
    EXPECT_FALSE(asGlyph.isEmpty());
    EXPECT_NEAR(asGlyph.width(), asText.width(), 3);
    EXPECT_NEAR(asGlyph.height(), asText.height(), 3);
    EXPECT_FALSE(play(u"Pigmento Missing Face", glyphH, true).isEmpty());
}

}  // namespace

namespace {

// What is kept of each glyph drawn (the face's raster, or the toolkit's cache) is leased from the
// budget for the drawing, once a glyph in a font and size: the same text again takes no more, one
// letter 26 times far less.
TEST(EnhancedMetafile, GlyphsAreLeasedOnceEach) {
    NeedFonts();
    const auto held = [](const std::u16string& text, int copies) {
        Emf e;
        e.RecordList(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, -6, 0)).Record(EMR_SELECTOBJECT, {1});
        for (int i = 0; i < copies; ++i) e.RecordList(EMR_EXTTEXTOUTW, TextRecord(5, 5 + 10 * i, text));
        TMetafile m;
        m.LoadFromBytes(e.Bytes());
        const std::size_t before = picture_memory::InUse();
        picture_memory::ResetPeak();
        Play(m);
        return picture_memory::Peak() - before;
    };
    const std::size_t once = held(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1);
    EXPECT_EQ(held(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3), once);
    EXPECT_GT(once - held(u"AAAAAAAAAAAAAAAAAAAAAAAAAA", 1), 25u * 100u);  // some bytes for each other glyph
}

}  // namespace

// SPDX-License-Identifier: MIT
// Our metafile drawing against the system's own GDI (gdi-oracle.exe under Wine): small files,
// one for each of the GDI's raster rules, and the corpus of metafiles the tests keep, each
// compared pixel for pixel outside text.
#include "MetafileGraphic.h"
#include "Rect.h"

#include "support/GdiOracle.h"
#include "support/HostileFiles.h"
#include "support/MetafileBuilders.h"
#include "support/Process.h"
#include "support/RequiredChecks.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

namespace {

GdiOracle* Oracle() {
    std::string why;
    GdiOracle* oracle = GdiOracle::Find(&why);
    if (oracle == nullptr) std::cout << why << '\n';
    if (oracle == nullptr && RequireAllChecks()) ADD_FAILURE() << "every check must run, and " << why;
    return oracle;
}

QImage Ours(const std::string& bytes, int width, int height) {
    QImage area(width, height, QImage::Format_RGB32);
    area.fill(kBackground);
    try {
        TMetafile m;
        m.LoadFromBytes(bytes);
        m.Draw(area, TRect{0, 0, width, height}, true);
    } catch (const std::exception&) {
    }
    return area;
}

// --- small files, one rule each, played one device pixel to one pixel of the area -----------

constexpr int kW = 100, kH = 50;  // the frame, in device pixels, and the area

struct Picture {
    std::string records;
    std::uint32_t count = 0;
    Picture& R(std::uint32_t type, std::vector<std::uint32_t> params) {
        records += EmfRecord(type, params);
        ++count;
        return *this;
    }
    Picture& Pen(std::uint32_t style, std::uint32_t width, std::uint32_t colour) {
        return R(EMR_CREATEPEN, {1, style, width, 0, colour}).R(EMR_SELECTOBJECT, {1});
    }
    Picture& Brush(std::uint32_t colour) { return R(EMR_CREATEBRUSHINDIRECT, {2, 0, colour, 0}).R(EMR_SELECTOBJECT, {2}); }
    Picture& Line(int x0, int y0, int x1, int y1) {
        return R(EMR_MOVETOEX, {static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0)})
            .R(EMR_LINETO, {static_cast<std::uint32_t>(x1), static_cast<std::uint32_t>(y1)});
    }
    Picture& Points(std::uint32_t type, const std::vector<int>& xy) {
        std::vector<std::uint32_t> p{0, 0, kW, kH, static_cast<std::uint32_t>(xy.size() / 2)};
        for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
            p.push_back((static_cast<std::uint32_t>(xy[i]) & 0xFFFF) | (static_cast<std::uint32_t>(xy[i + 1]) << 16));
        return R(type, p);
    }
    std::string Bytes() const { return EnhancedMetafile(records, count, kW, kH); }
};

// A 1-bit DIB of `w` x `h` with black rules (index 0) every `every` columns on white, stretched
// over the area by StretchDIBits.
Picture& Rules(Picture& p, int w, int h, int every) {
    const int stride = ((w + 31) / 32) * 4;
    std::string bits(static_cast<std::size_t>(stride) * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x % every != 0) bits[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    ByteWriter bmi;
    bmi.u32(40); bmi.i32(w); bmi.i32(h); bmi.u16(1); bmi.u16(1); bmi.u32(0); bmi.u32(static_cast<std::uint32_t>(bits.size()));
    bmi.u32(0); bmi.u32(0); bmi.u32(2); bmi.u32(0);
    bmi.u32(0x000000); bmi.u32(0xFFFFFF);
    std::vector<std::uint32_t> params{0, 0, kW, kH, 0, 0, 0, 0, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                                      80, static_cast<std::uint32_t>(bmi.b.size()), 80 + static_cast<std::uint32_t>(bmi.b.size()),
                                      static_cast<std::uint32_t>(bits.size()), 0, 0x00CC0020, kW, kH};
    const std::string words = bmi.b + bits;
    for (std::size_t i = 0; i < words.size(); i += 4) {
        std::uint32_t v = 0;
        std::memcpy(&v, words.data() + i, std::min<std::size_t>(4, words.size() - i));
        params.push_back(v);
    }
    return p.R(EMR_STRETCHDIBITS, params);
}

struct RuleCase {
    const char* name;
    Picture picture;
    double floor;  // the least share of inked pixels where we agree with the system; only rises; 0: none
    const char* oracleWrong = nullptr;  // why the oracle is not followed here, where it is not (then the floor is 0)
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

std::vector<RuleCase> RuleCases() {
    std::vector<RuleCase> cases;
    const auto add = [&cases](const char* name, double floor, const std::function<void(Picture&)>& make, const char* oracleWrong = nullptr) {
        Picture p;
        make(p);
        cases.push_back({name, p, floor, oracleWrong});
    };
    const std::uint32_t red = 0x0000FF, white = 0xFFFFFF;
    add("a solid line leaves out its last pixel", 1.0, [&](Picture& p) { p.Pen(0, 0, white).Line(5, 5, 90, 40).Line(90, 5, 10, 45).Line(5, 20, 95, 20); });
    for (std::uint32_t style = 1; style <= 4; ++style) {
        static const char* names[] = {"", "dashes", "dots", "dash-dot", "dash-dot-dot"};
        add(names[style], 1.0, [&, style](Picture& p) {
            p.R(EMR_SETBKMODE, {1}).Pen(style, 0, white).Line(3, 5, 97, 5).Line(3, 10, 60, 45);
            p.Points(EMR_POLYLINE16, {3, 20, 50, 20, 50, 30, 97, 30});
        });
    }
    // The system styles a one-pixel pen on curves as on lines; the player still draws it solid
    // there. Styling the flattened curve alone agrees less (0.18): the pattern's start and the
    // curve's own pixels would have to be the system's too.
    add("dots and dashes on curves", 0.48, [&](Picture& p) {
        p.R(EMR_SETBKMODE, {1}).R(EMR_SELECTOBJECT, {NULL_BRUSH});
        p.Pen(2, 0, white).R(EMR_ELLIPSE, {5, 5, 45, 45});
        p.Pen(1, 0, white).R(EMR_ARC, {50, 5, 95, 45, 95, 25, 50, 25});
        p.Pen(3, 0, white).R(EMR_ELLIPSE, {60, 30, 90, 48});
    });
    add("dots on an opaque background", 1.0, [&](Picture& p) { p.R(EMR_SETBKMODE, {2}).R(EMR_SETBKCOLOR, {red}).Pen(2, 0, white).Line(3, 5, 97, 5).Line(3, 10, 60, 45); });
    add("a wide pen is solid whatever its style, with round ends", 0.87, [&](Picture& p) {
        p.R(EMR_CREATEPEN, {1, 1, 3, 0, white}).R(EMR_SELECTOBJECT, {1}).Line(5, 10, 95, 10).Line(10, 20, 80, 45);
    });
    add("a pen's width scales as x does", 0.98, [&](Picture& p) {
        p.R(EMR_SETMAPMODE, {8}).R(EMR_SETWINDOWEXTEX, {200, 50}).R(EMR_SETVIEWPORTEXTEX, {100, 50});  // anisotropic: x halved, y as it is
        p.Pen(0, 8, white).Line(20, 25, 180, 25);
        p.Pen(0, 8, white).Line(100, 5, 100, 45);
    });
    add("geometric pens keep their caps, joins and miter limit", 0.87, [&](Picture& p) {
        p.R(EMR_EXTCREATEPEN, {1, 0, 0, 0, 0, 0x00012200, 7, 0, white, 0, 0}).R(EMR_SELECTOBJECT, {1});  // flat caps, miter joins
        p.Points(EMR_POLYLINE16, {10, 20, 25, 5, 40, 20});
        p.R(EMR_EXTCREATEPEN, {3, 0, 0, 0, 0, 0x00011100, 7, 0, white, 0, 0}).R(EMR_SELECTOBJECT, {3});  // square caps, bevel joins
        p.Points(EMR_POLYLINE16, {55, 20, 70, 5, 85, 20});
        p.R(EMR_SETMITERLIMIT, {1}).R(EMR_EXTCREATEPEN, {4, 0, 0, 0, 0, 0x00012200, 5, 0, white, 0, 0}).R(EMR_SELECTOBJECT, {4});  // a miter limit of 1: bevelled
        p.Points(EMR_POLYLINE16, {10, 45, 25, 30, 40, 45});
        p.R(EMR_EXTCREATEPEN, {5, 0, 0, 0, 0, 0x00010000, 5, 0, white, 0, 0}).R(EMR_SELECTOBJECT, {5});  // round
        p.Points(EMR_POLYLINE16, {55, 45, 70, 30, 85, 45});
    });
    add("an alternate cosmetic pen", 1.0, [&](Picture& p) {
        p.R(EMR_SETBKMODE, {1}).R(EMR_EXTCREATEPEN, {1, 0, 0, 0, 0, 8, 1, 0, white, 0, 0}).R(EMR_SELECTOBJECT, {1}).Line(3, 5, 97, 5).Line(3, 10, 60, 45);
    });
    add("a user-styled cosmetic pen", 0, [&](Picture& p) {
        p.R(EMR_SETBKMODE, {1}).R(EMR_EXTCREATEPEN, {3, 0, 0, 0, 0, 7, 1, 0, white, 0, 4, 5, 2, 1, 3}).R(EMR_SELECTOBJECT, {3}).Line(3, 15, 97, 40);  // 5, 2, 1, 3
    }, "draws the first 15 pixels and then nothing; [MS-EMF] gives the lengths in pixels for a cosmetic pen");
    add("rectangles and ellipses, outlined and filled", 0.96, [&](Picture& p) {
        p.Pen(0, 0, white).Brush(red).R(EMR_RECTANGLE, {5, 5, 30, 20}).R(EMR_ELLIPSE, {40, 5, 70, 25});
        p.R(EMR_SELECTOBJECT, {NULL_PEN}).R(EMR_RECTANGLE, {5, 30, 30, 45}).R(EMR_ELLIPSE, {40, 30, 70, 47});
        p.Pen(0, 0, white).R(EMR_SELECTOBJECT, {NULL_BRUSH}).R(EMR_RECTANGLE, {75, 5, 95, 45});
    });
    add("a polygon filled at the pixels' centres", 1.0, [&](Picture& p) {
        p.R(EMR_SELECTOBJECT, {NULL_PEN}).Brush(red).Points(EMR_POLYGON16, {5, 5, 60, 12, 30, 45, 95, 40, 70, 3});
    });
    add("hatched fills, transparent and opaque", 1.0, [&](Picture& p) {
        p.R(EMR_SELECTOBJECT, {NULL_PEN});
        for (std::uint32_t h = 0; h < 6; ++h)
            p.R(EMR_SETBKMODE, {h % 2 + 1}).R(EMR_CREATEBRUSHINDIRECT, {2 + h, 2, white, h}).R(EMR_SELECTOBJECT, {2 + h}).R(EMR_RECTANGLE, {3 + 16 * h, 3, 17 + 16 * h, 47});
    });
    add("a monochrome pattern brush laid from the surface's corner", 1.0, [&](Picture& p) {
        // 8 x 8, one bit a pixel: a diagonal of ones (the background colour) on zeros (the text colour).
        std::vector<std::uint32_t> params{2, 0, 32, 48, 80, 32, 40, 8, 8, 0x00010001, 0, 32, 0, 0, 2, 0, 0x000000, 0xFFFFFF};
        for (int y = 0; y < 8; ++y) params.push_back(0x80u >> y);
        p.R(EMR_SELECTOBJECT, {NULL_PEN}).R(EMR_SETTEXTCOLOR, {0x0000FF}).R(EMR_SETBKCOLOR, {white}).R(EMR_CREATEDIBPATTERNBRUSHPT, params).R(EMR_SELECTOBJECT, {2});
        p.R(EMR_RECTANGLE, {3, 3, 40, 30}).R(EMR_RECTANGLE, {50, 7, 97, 45});
    });
    add("a monochrome brush takes the text colour for 0 and the background colour for 1", 0, [&](Picture& p) {
        // EMR_CREATEMONOBRUSH, 8 x 8 with no colour table: a diagonal of ones on zeros.
        std::vector<std::uint32_t> params{2, 2, 32, 40, 72, 32, 40, 8, 8, 0x00010001, 0, 32, 0, 0, 0, 0};
        for (int y = 0; y < 8; ++y) params.push_back(0x80u >> y);
        p.R(EMR_SELECTOBJECT, {NULL_PEN}).R(EMR_SETTEXTCOLOR, {0x0000FF}).R(EMR_SETBKCOLOR, {white}).R(EMR_CREATEMONOBRUSH, params).R(EMR_SELECTOBJECT, {2});
        p.R(EMR_RECTANGLE, {3, 3, 40, 30}).R(EMR_RECTANGLE, {50, 7, 97, 45});
    }, "reads the bitmap's rows two bytes apart, as a device bitmap's, where [MS-EMF] gives it as a DIB, whose rows are four bytes apart");
    add("slivers a pixel thin and none at all", 1.0, [&](Picture& p) {
        p.R(EMR_SELECTOBJECT, {NULL_PEN}).Brush(white);
        p.Points(EMR_POLYGON16, {5, 5, 90, 25, 90, 26, 5, 6}).Points(EMR_POLYGON16, {5, 10, 90, 30, 90, 30, 5, 10});
        p.Points(EMR_POLYGON16, {5, 40, 90, 40, 90, 40, 5, 40}).Points(EMR_POLYGON16, {5, 45, 90, 45, 90, 46, 5, 46});
        p.Points(EMR_POLYGON16, {95, 2, 95, 48, 96, 48, 96, 2});
    });
    add("a pen XORed onto a fill", 0.99, [&](Picture& p) {
        p.R(EMR_SELECTOBJECT, {NULL_PEN}).Brush(red).R(EMR_RECTANGLE, {0, 0, 60, 50}).R(EMR_SETROP2, {7}).Pen(0, 3, white).Line(5, 25, 95, 25);  // R2_XORPEN
    });
    add("black rules shrunk by the default mode stay", 1.0, [&](Picture& p) { Rules(p, 400, 8, 4); });
    add("black rules shrunk colour on colour", 1.0, [&](Picture& p) { Rules(p.R(EMR_SETSTRETCHBLTMODE, {3}), 400, 8, 4); });
    add("black rules shrunk white on black", 1.0, [&](Picture& p) { Rules(p.R(EMR_SETSTRETCHBLTMODE, {2}), 400, 8, 4); });
    add("black rules shrunk in halftone", 0, [&](Picture& p) { Rules(p.R(EMR_SETSTRETCHBLTMODE, {4}), 400, 8, 4); },
        "ANDs the pixels as BLACKONWHITE does; HALFTONE averages them");
    return cases;
}

class GdiRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(GdiRules, AgreeWithTheSystem) {
    GdiOracle* oracle = Oracle();
    if (oracle == nullptr) GTEST_SKIP() << "no GDI oracle";
    const RuleCase& c = GetParam();
    const std::string bytes = c.picture.Bytes();
    const auto theirs = oracle->PlayBytes({bytes}, false, kW, kH);
    ASSERT_TRUE(theirs[0].has_value());
    const QImage ours = Ours(bytes, kW, kH);
    const double share = InkAgreement(ours, *theirs[0], kBackground, 0);
    std::cout << c.name << ": " << share << (c.oracleWrong != nullptr ? std::string(" (the oracle ") + c.oracleWrong + ")" : "") << '\n';
    const std::string dir = std::string(GENERATED_DIR) + "/gdi-rules/";
    std::filesystem::create_directories(dir);
    ours.save(QString::fromStdString(dir + c.name + ".ours.png"));
    theirs[0]->save(QString::fromStdString(dir + c.name + ".gdi.png"));
    // A rule where the oracle is wrong has no floor: it is a known difference, said above.
    if (c.floor > 0) {
        EXPECT_GE(share, c.floor);
    } else {
        std::cout << "known difference, not held to a floor\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Each, GdiRules, ::testing::ValuesIn(RuleCases()), [](const ::testing::TestParamInfo<RuleCase>& param) {
    std::string n;
    for (const char* s = param.param.name; *s != '\0'; ++s) n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
    return n;
});

// Text by its ink only (the oracle's fonts are not ours): red text in a face both have, the
// width of its ink in an area as wide as the frame and in one three times as wide.
int InkWidth(const QImage& area) {
    int left = area.width(), right = -1;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if ((area.pixel(x, y) & 0xFFFFFF) == 0xFF0000) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right - left + 1;
}

TEST(GdiRules, TextOfNoWidthKeepsItsNaturalWidthWhenThePictureStretches) {
    GdiOracle* oracle = Oracle();
    if (oracle == nullptr) GTEST_SKIP() << "no GDI oracle";
    // Only a font of no width: the oracle draws a font of a width at its own width too, where
    // LOGFONT's width is the characters' average width in logical units, which stretches.
    Picture p;
    p.R(EMR_SETBKMODE, {1}).R(EMR_SETTEXTCOLOR, {0x0000FF}).R(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, -20, 0, u"Liberation Sans", 0)).R(EMR_SELECTOBJECT, {1});
    p.R(EMR_EXTTEXTOUTW, TextRecord(5, 10, u"HHHH"));
    const auto theirs = oracle->PlayBytes({p.Bytes()}, false, kW, kH);
    const auto wide = oracle->PlayBytes({p.Bytes()}, false, 3 * kW, kH);
    ASSERT_TRUE(theirs[0] && wide[0]);
    const double theirRatio = double(InkWidth(*wide[0])) / InkWidth(*theirs[0]);
    const double ourRatio = double(InkWidth(Ours(p.Bytes(), 3 * kW, kH))) / InkWidth(Ours(p.Bytes(), kW, kH));
    std::cout << "the system's ink " << theirRatio << " times as wide, ours " << ourRatio << '\n';
    EXPECT_NEAR(ourRatio, theirRatio, 0.25);
}

// Glyph numbers of a face that is not installed: the system draws its substitute's glyphs at
// those numbers, and so do we.
TEST(GdiRules, GlyphNumbersOfAMissingFaceDrawTheSubstitutesGlyphs) {
    GdiOracle* oracle = Oracle();
    if (oracle == nullptr) GTEST_SKIP() << "no GDI oracle";
    Picture p;
    p.R(EMR_SETBKMODE, {1}).R(EMR_SETTEXTCOLOR, {0x0000FF}).R(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, -30, 0, u"Pigmento Missing Face", 0)).R(EMR_SELECTOBJECT, {1});
    Picture characters = p;  // the same numbers as the characters '+', ',' and '-'
    std::vector<std::uint32_t> text = TextRecord(5, 10, u"\u002B\u002C\u002D");  // three glyph numbers
    characters.R(EMR_EXTTEXTOUTW, text);
    text[11] = 0x10;  // ETO_GLYPH_INDEX
    p.R(EMR_EXTTEXTOUTW, text);
    const auto theirs = oracle->PlayBytes({p.Bytes(), characters.Bytes()}, false, kW, kH);
    ASSERT_TRUE(theirs[0] && theirs[1]);
    const QImage ours = Ours(p.Bytes(), kW, kH), oursAsCharacters = Ours(characters.Bytes(), kW, kH);
    EXPECT_GT(InkWidth(*theirs[0]), 0);
    EXPECT_GT(InkWidth(ours), 0);
    // Glyphs, not the characters of those numbers, on both sides.
    EXPECT_NE(*theirs[0], *theirs[1]);
    EXPECT_NE(ours, oursAsCharacters);
}

// --- text, one rule each, drawn by both sides in the same font files (Liberation Sans) ---------

// A Windows metafile's font record (META_CREATEFONTINDIRECT) and text (META_TEXTOUT).
std::string WmfFont(int height, int escapement = 0) {
    std::vector<int> words{height, 0, escapement, escapement, 400, 0, 0, 0, 0};
    const std::string face = "Liberation Sans";
    for (std::size_t i = 0; i < 32; i += 2)
        words.push_back((i < face.size() ? static_cast<unsigned char>(face[i]) : 0) | ((i + 1 < face.size() ? static_cast<unsigned char>(face[i + 1]) : 0) << 8));
    return WmfRecord(META_CREATEFONTINDIRECT, words) + WmfRecord(META_SELECTOBJECT, {0});
}
std::string WmfText(int x, int y, const std::string& text) {
    std::vector<int> words{static_cast<int>(text.size())};
    for (std::size_t i = 0; i < text.size(); i += 2)
        words.push_back(static_cast<unsigned char>(text[i]) | ((i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0) << 8));
    words.push_back(y);
    words.push_back(x);
    return WmfRecord(META_TEXTOUT, words);
}

struct TextRuleCase {
    const char* name;
    std::string bytes;
    int width, height;  // the area
    double floor;       // the least of the two shares within a pixel (TextAgreement), unsmoothed; only rises
    double sameFloor;   // the least share of the system's text pixels we draw at the same pixel; only rises
    const char* oracleWrong = nullptr;
    int quality = 3;    // NONANTIALIASED_QUALITY, or ANTIALIASED_QUALITY (4) for smoothed letters
    double colourFloor = 0;  // the least share of all inked pixels in the same colour within 8 levels; only rises
};
void PrintTo(const TextRuleCase& c, std::ostream* os) { *os << c.name; }

std::vector<TextRuleCase> TextRuleCases() {
    std::vector<TextRuleCase> cases;
    const auto emf = [](const std::function<void(Picture&)>& make) {
        Picture p;
        p.R(EMR_SETBKMODE, {1}).R(EMR_SETTEXTCOLOR, {0x0000FF});
        make(p);
        return p.Bytes();
    };
    const auto font = [](Picture& p, std::int32_t height, std::int32_t escapement = 0) {
        p.R(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1, height, escapement)).R(EMR_SELECTOBJECT, {1});
    };
    cases.push_back({"heights between whole pixels are cut to the pixel below", emf([&](Picture& p) {
        // a tenth of a unit a pixel: heights of 6.5 to 9.9 pixels
        p.R(EMR_SETMAPMODE, {8}).R(EMR_SETWINDOWEXTEX, {1000, 1000}).R(EMR_SETVIEWPORTEXTEX, {100, 100});
        const int heights[] = {65, 70, 79, 85, 99};
        for (int i = 0; i < 5; ++i) {
            p.R(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1 + i, -heights[i], 0)).R(EMR_SELECTOBJECT, {static_cast<std::uint32_t>(1 + i)});
            p.R(EMR_EXTTEXTOUTW, TextRecord(20, 20 + 95 * i, u"Hamburg 0123"));
        }
    }), kW, kH, 1.0, 0.94});
    const auto aligned = [&](const std::vector<std::uint32_t>& horizontal) {
        return emf([&](Picture& p) {
            font(p, -11);
            const std::uint32_t vertical[] = {0, 24, 8};  // top, baseline, bottom
            for (std::size_t h = 0; h < horizontal.size(); ++h)
                for (int v = 0; v < 3; ++v)
                    p.R(EMR_SETTEXTALIGN, {vertical[v] | horizontal[h]}).R(EMR_EXTTEXTOUTW, TextRecord(static_cast<int>(5 + 45 * h + 15 * v), 5 + 20 * v, u"Agh"));
        });
    };
    cases.push_back({"top, baseline and bottom from the font's whole-pixel ascent and descent", aligned({0}), kW, kH, 1.0, 1.0});
    cases.push_back({"centred and right-aligned by the text's width", aligned({6, 2}), kW, kH, 0.99, 0.34,
                     "takes the width it aligns by from the letters hinted for grey, and places its sharp letters by their own advances: "
                     "a pixel or two apart where the two differ; the player uses one set of advances for both"});
    cases.push_back({"recorded advances where the picture stretches", emf([&](Picture& p) {
        font(p, -10);
        p.R(EMR_EXTTEXTOUTW, TextRecord(3, 5, u"Labels", {7, 5, 6, 6, 3, 5}));
        p.R(EMR_SETTEXTALIGN, {6}).R(EMR_EXTTEXTOUTW, TextRecord(50, 25, u"centred", {5, 6, 6, 3, 6, 6, 6}));
    }), 3 * kW, 2 * kH, 1.0, 1.0});
    cases.push_back({"a Windows metafile's text spaced as the system's conversion spaces it", [&] {
        std::string records = WmfRecord(META_SETWINDOWORG, {0, 0}) + WmfRecord(META_SETWINDOWEXT, {14393, 19685});
        records += WmfFont(-317) + WmfRecord(META_SETBKMODE, {1}) + WmfRecord(META_SETTEXTCOLOR, {0x00FF, 0});
        records += WmfRecord(META_SETTEXTALIGN, {24}) + WmfText(1000, 3000, "Four panels, -0.8 and 10") + WmfText(1000, 9000, "sin(x) over the year");
        return PlaceableMetafile(records, 19685, 14393, 2540);
    }(), 521, 249, 0.99, 0.55, "records the advances of the letters hinted for grey, whatever the font's quality; the player records those of the letters it draws"});
    cases.push_back({"underline and strike-out where the face's metrics put them", emf([&](Picture& p) {
        for (int i = 0; i < 3; ++i) {
            std::vector<std::uint32_t> f = FontRecord(1 + i, -9 - 4 * i, 0);
            f[6] = 0x00010100;  // underlined and struck out
            p.R(EMR_EXTCREATEFONTINDIRECTW, f).R(EMR_SELECTOBJECT, {static_cast<std::uint32_t>(1 + i)}).R(EMR_EXTTEXTOUTW, TextRecord(3, 2 + 16 * i, u"Strike me"));
        }
        // The underline lands a row below the system's at some sizes (not traced: the system's
        // rounding of the face's underline position is not the documented one).
    }), kW, kH, 0.99, 0.85});
    cases.push_back({"smoothed letters, mixed with what is under them in linear light", emf([&](Picture& p) {
        p.R(EMR_SELECTOBJECT, {NULL_PEN}).Brush(0xFFFFFF).R(EMR_RECTANGLE, {0, 0, 50, 51}).Brush(0).R(EMR_RECTANGLE, {50, 0, 101, 51});
        p.R(EMR_SETTEXTCOLOR, {0x0000FF});
        for (int i = 0; i < 3; ++i) {
            p.R(EMR_EXTCREATEFONTINDIRECTW, FontRecord(1 + i, -7 - 10 * i, 0)).R(EMR_SELECTOBJECT, {static_cast<std::uint32_t>(1 + i)});
            p.R(EMR_EXTTEXTOUTW, TextRecord(2, 1 + 13 * i, u"Smooth curves"));
        }
    }), kW, kH, 1.0, 1.0, nullptr, 4, 0.98});
    cases.push_back({"turned text", emf([&](Picture& p) {
        font(p, -11, 900);
        p.R(EMR_EXTTEXTOUTW, TextRecord(10, 45, u"Degrees"));
        p.R(EMR_EXTCREATEFONTINDIRECTW, FontRecord(2, -11, 450)).R(EMR_SELECTOBJECT, {2}).R(EMR_EXTTEXTOUTW, TextRecord(30, 45, u"diagonal"));
        // Filled as outlines (0.99 and 0.54 of the system's pixels; the toolkit's turned glyphs,
        // which it loses memory over, gave 1.0 and 0.64).
    }), kW, kH, 0.99, 0.54});
    return cases;
}

class GdiText : public ::testing::TestWithParam<TextRuleCase> {};

TEST_P(GdiText, AgreesWithTheSystem) {
    GdiOracle* oracle = Oracle();
    if (oracle == nullptr) GTEST_SKIP() << "no GDI oracle";
    const TextRuleCase& c = GetParam();
    const std::string bytes = WithFonts(c.bytes, [](const QString& face) { return face; }, c.quality);
    const auto theirs = oracle->PlayBytes({bytes}, false, c.width, c.height);
    const auto theirsBare = oracle->PlayBytes({bytes}, true, c.width, c.height);
    ASSERT_TRUE(theirs[0] && theirsBare[0]);
    const std::string bare = WithoutText(bytes);
    const auto ours = [&c](const std::string& b) {
        QImage area(c.width, c.height, QImage::Format_RGB32);
        area.fill(kBackground);
        TMetafile m;
        m.LoadFromBytes(b);
        m.Draw(area, TRect{0, 0, c.width, c.height}, true);
        return area;
    };
    const TextAgreement a = CompareText(ours(bytes), ours(bare), *theirs[0], *theirsBare[0]);
    const double colour = InkAgreement(ours(bytes), *theirs[0], kBackground, 8);
    std::cout << c.name << ": near " << a.near << ", same " << a.same << ", ours near " << a.ourNear << ", pixels " << a.theirPixels << "/" << a.ourPixels
              << ", in the same colour " << colour
              << (c.oracleWrong != nullptr ? std::string(" (the oracle ") + c.oracleWrong + ")" : "") << '\n';
    const std::string dir = std::string(GENERATED_DIR) + "/gdi-text-rules/";
    std::filesystem::create_directories(dir);
    ours(bytes).save(QString::fromStdString(dir + c.name + ".ours.png"));
    theirs[0]->save(QString::fromStdString(dir + c.name + ".gdi.png"));
    EXPECT_GT(a.theirPixels, 0);
    EXPECT_GE(std::min(a.near, a.ourNear), c.floor);
    EXPECT_GE(a.same, c.sameFloor);
    EXPECT_GE(colour, c.colourFloor);
}

INSTANTIATE_TEST_SUITE_P(Each, GdiText, ::testing::ValuesIn(TextRuleCases()), [](const ::testing::TestParamInfo<TextRuleCase>& param) {
    std::string n;
    for (const char* s = param.param.name; *s != '\0'; ++s) n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
    return n;
});

// The frame stretched over the whole area: the edges of fills, the pixels of lines and pixels set
// land where the system rounds them, at a scale of 5.21 by 4.98.
TEST(GdiRules, TheFrameLandsOnTheAreaAsTheSystemRoundsIt) {
    GdiOracle* oracle = Oracle();
    if (oracle == nullptr) GTEST_SKIP() << "no GDI oracle";
    Picture p;
    p.R(EMR_SELECTOBJECT, {NULL_PEN}).Brush(0x0000FF);
    for (int i = 0; i < 9; ++i) p.R(EMR_RECTANGLE, {static_cast<std::uint32_t>(3 + 10 * i), 3, static_cast<std::uint32_t>(8 + 10 * i), static_cast<std::uint32_t>(10 + i)});
    p.Pen(0, 0, 0xFFFFFF);
    for (int i = 0; i < 9; ++i) p.Line(3 + 10 * i, 20, 8 + 11 * i, 45);
    // A pixel set is one pixel of the area, where its point lands, however far the frame stretches.
    for (int i = 0; i < 9; ++i) p.R(EMR_SETPIXELV, {static_cast<std::uint32_t>(5 + 11 * i), static_cast<std::uint32_t>(47 - i), 0x00FF00});
    const auto theirs = oracle->PlayBytes({p.Bytes()}, false, 521, 249);
    ASSERT_TRUE(theirs[0]);
    const double share = InkAgreement(Ours(p.Bytes(), 521, 249), *theirs[0], kBackground, 0);
    std::cout << "the frame over the area: " << share << '\n';
    EXPECT_GE(share, 1.0);
}

// The documented rules on our own drawing, oracle or not: the cosmetic styles' lengths in
// pixels, running on across the segments of one call and starting again with the next call;
// the last pixel of a line left out; HALFTONE averaging what it shrinks.
TEST(GdiRules, CosmeticStylesAndStretchModesFollowTheRules) {
    const std::uint32_t white = 0xFFFFFF;
    const auto row = [](const QImage& area, int y, int from, int to) {
        std::string s;
        for (int x = from; x < to; ++x) s += area.pixel(x, y) == 0xFFFFFFFFu ? '#' : area.pixel(x, y) == 0xFFFF0000u ? 'r' : '.';
        return s;
    };
    struct Case {
        std::uint32_t style;
        const char* drawn;  // x from 3 to 40 on a line from 3 to 40: the last pixel left out
    };
    for (const Case& c : std::vector<Case>{{0, "#####################################."},
                                           {1, "##################......#############."},
                                           {2, "###...###...###...###...###...###...#."},
                                           {3, "#########......###......#########....."},
                                           {4, "#########...###...###...#########...#."}}) {
        Picture p;
        p.R(EMR_SETBKMODE, {1}).Pen(c.style, 0, white).Line(3, 5, 40, 5);
        EXPECT_EQ(row(Ours(p.Bytes(), kW, kH), 5, 3, 41), c.drawn) << "style " << c.style;
    }
    Picture p;  // two calls: the second starts its dash again; gaps opaque in red
    p.R(EMR_SETBKMODE, {2}).R(EMR_SETBKCOLOR, {0x0000FF}).Pen(1, 0, white).Line(3, 5, 30, 5).R(EMR_LINETO, {60, 5});
    EXPECT_EQ(row(Ours(p.Bytes(), kW, kH), 5, 3, 61), "##################rrrrrr#####################rrrrrr######.");
    Picture mono;  // a monochrome brush's DIB, bottom-up, rows four bytes apart: the diagonal of ones turns up
    std::vector<std::uint32_t> params{2, 2, 32, 40, 72, 32, 40, 8, 8, 0x00010001, 0, 32, 0, 0, 0, 0};
    for (int y = 0; y < 8; ++y) params.push_back(0x80u >> y);
    mono.R(EMR_SELECTOBJECT, {NULL_PEN}).R(EMR_SETTEXTCOLOR, {0x0000FF}).R(EMR_SETBKCOLOR, {white}).R(EMR_CREATEMONOBRUSH, params).R(EMR_SELECTOBJECT, {2}).R(EMR_RECTANGLE, {0, 0, 16, 16});
    const QImage brushed = Ours(mono.Bytes(), kW, kH);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(row(brushed, y, 0, 8), std::string(7 - y, 'r') + "#" + std::string(y, 'r')) << "row " << y;
    Picture halftone;
    Rules(halftone.R(EMR_SETSTRETCHBLTMODE, {4}), 400, 8, 4);
    const QRgb grey = Ours(halftone.Bytes(), kW, kH).pixel(10, 10);
    EXPECT_NEAR(qRed(grey), 191, 1);  // one black pixel in four
}

// --- the corpus -------------------------------------------------------------------------------

// Our drawing of a file; with PIGMENTO_GDI_RENDER, another pigmento-render's (an earlier
// build's, to compare side by side).
QImage OursOrTheirs(const std::string& bytes) {
    const char* render = std::getenv("PIGMENTO_GDI_RENDER");
    if (render == nullptr || *render == '\0') return Ours(bytes, 521, 249);
    const std::string dir = std::string(GENERATED_DIR) + "/gdi-corpus";
    std::filesystem::create_directories(dir);
    // The reader is chosen by the name's extension.
    const bool placeable = bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xD7 && static_cast<unsigned char>(bytes[1]) == 0xCD;
    const std::string in = dir + "/in-" + std::to_string(getpid()) + (placeable ? ".wmf" : ".emf"), out = in + ".ppm";
    std::ofstream(in, std::ios::binary) << bytes;
    RunProcess({render, in, out});
    QImage drawn(QString::fromStdString(out));
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    if (drawn.isNull()) {
        drawn = QImage(521, 249, QImage::Format_RGB32);
        drawn.fill(kBackground);
    }
    return drawn;
}

// Every metafile the tests keep (the fuzzers' seeds), and with PIGMENTO_GDI_CORPUS the files
// of that folder too (bench/gdi-corpus.sh: real files from other producers): the share of
// inked pixels outside text where we draw as the system does, worst first. No file may fall
// below its floor; a file the oracle cannot play, or plays plainly wrong, says why.
struct CorpusFloor {
    const char* file;
    double floor;             // 0: no floor, a known difference with its reason
    const char* oracleWrong;
};
const std::vector<CorpusFloor>& CorpusFloors() {
    static const std::vector<CorpusFloor> floors = {
        {"blits-brushes-text.emf", 0.40, "draws its monochrome brushes (EMR_CREATEMONOBRUSH) with rows two bytes apart, as a device bitmap's; the record holds a DIB"},
        {"clips-paths-text.emf", 0.91, nullptr},
        {"shapes.emf", 0.98, nullptr},
        {"shapes.wmf", 0.44, nullptr},  // not traced
        {"sub-pixel-shrunk-bitmap.emf", 1.0, nullptr},
        {"top-down-height-of-minus-2-31.emf", 0, "draws nothing of the file, where the player draws its bitmap (not traced)"},
        {"turned-stretched-text.emf", 0, "fails on the file: Wine's player takes the process down with a page fault"},
    };
    return floors;
}

// The metafiles of the corpus, by path, in order: the fuzzers' seeds and, with
// PIGMENTO_GDI_CORPUS, the files of that folder, each with its bytes.
std::vector<std::pair<std::filesystem::path, std::string>> CorpusFiles() {
    std::vector<std::filesystem::path> paths;
    std::vector<std::string> dirs{FUZZ_CORPUS_DIR "/metafile"};
    if (const char* more = std::getenv("PIGMENTO_GDI_CORPUS"); more != nullptr && *more != '\0') dirs.push_back(more);
    for (const std::string& dir : dirs)
        for (const auto& e : std::filesystem::directory_iterator(dir)) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        files.emplace_back(path, s.str());
    }
    return files;
}

TEST(GdiCorpus, AgreesWithTheSystemOutsideText) {
    GdiOracle* oracle = Oracle();
    if (oracle == nullptr) GTEST_SKIP() << "no GDI oracle";
    std::vector<std::filesystem::path> files;
    std::vector<std::string> bytes;
    for (const auto& [path, content] : CorpusFiles()) {
        files.push_back(path);
        bytes.push_back(WithoutText(content));
    }
    const auto theirs = oracle->PlayBytes(bytes, true);
    std::vector<std::pair<double, std::string>> shares;
    // -1: the oracle failed on the file; -2: it drew nothing where we draw (Wine's player
    // draws nothing of many placeable files of one producer); -3: neither draws anything,
    // which says nothing. None of them counts in the summary.
    const auto blank = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) | 0xFF000000u) != kBackground) return false;
        return true;
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        double share = -1;
        if (theirs[i]) {
            const QImage ours = OursOrTheirs(bytes[i]);
            share = blank(*theirs[i]) ? (blank(ours) ? -3 : -2) : InkAgreement(ours, *theirs[i], kBackground);
            if (std::getenv("PIGMENTO_GDI_KEEP") != nullptr) {  // both drawings, for a look
                const std::string dir = std::string(GENERATED_DIR) + "/gdi-corpus/";
                std::filesystem::create_directories(dir);
                ours.save(QString::fromStdString(dir + files[i].filename().string() + ".ours.png"));
                theirs[i]->save(QString::fromStdString(dir + files[i].filename().string() + ".gdi.png"));
            }
        }
        shares.push_back({share, files[i].filename().string()});
    }
    std::sort(shares.begin(), shares.end());
    std::vector<double> played;
    for (const auto& [share, name] : shares) {
        const auto floor = std::find_if(CorpusFloors().begin(), CorpusFloors().end(), [&](const CorpusFloor& f) { return name == f.file; });
        std::cout << std::fixed << std::setprecision(3) << share << "  " << name;
        if (floor != CorpusFloors().end() && floor->oracleWrong != nullptr) std::cout << "  (the oracle " << floor->oracleWrong << ")";
        std::cout << '\n';
        if (share >= 0) played.push_back(share);
        if (floor != CorpusFloors().end() && floor->floor > 0) {
            // Neither drawing anything is agreement; the oracle failing or drawing nothing is none.
            EXPECT_GE(share == -3 ? 1.0 : std::max(share, 0.0), floor->floor) << name;
        } else if (floor != CorpusFloors().end()) {
            std::cout << "    known difference, not held to a floor\n";
        }
    }
    if (!played.empty()) {
        std::sort(played.begin(), played.end());
        const auto atLeast90 = std::count_if(played.begin(), played.end(), [](double v) { return v >= 0.90; });
        std::cout << "files " << shares.size() << ", played " << played.size() << ", median " << played[played.size() / 2] << ", at 0.90 or more "
                  << static_cast<double>(atLeast90) / static_cast<double>(played.size()) << '\n';
    }
}

// Text against the system's: every file with text, its fonts given to both sides as the face
// we draw them in (so that both draw the same font files), once unsmoothed and once smoothed.
// For each file, of the system's text pixels the share that ours meets within a pixel and at
// the same pixel, and of ours the share the system's meets within a pixel; no file may fall
// below its floor on the smaller of the two within a pixel.
struct TextFloor {
    const char* file;
    double unsmoothed, smoothed;  // 0: no floor, a known difference, printed with its reason
    const char* why;
};
const std::vector<TextFloor>& TextFloors() {
    static const std::vector<TextFloor> floors = {
        {"blits-brushes-text.emf", 0.95, 0.96, nullptr},
        {"clips-paths-text.emf", 0.32, 0.32, "turned text on an opaque background: the system's box stands upright, ours turns with the text (not traced further)"},
        {"shapes.emf", 0, 0, "text in no font the file made: the system draws its System face at 16 logical units, which grows with the mapping; "
                            "the player draws the default face at 13 pixels"},
        {"shapes.wmf", 0, 0, "a file that never sets its window: the system takes its units for the screen's pixels and draws the text off the area; "
                            "the player spreads the frame over the area"},
        {"turned-stretched-text.emf", 0, 0, "the oracle fails on the file: Wine's player takes the process down with a page fault"},
    };
    return floors;
}

TEST(GdiCorpus, TextAgreesWithTheSystem) {
    GdiOracle* oracle = Oracle();
    if (oracle == nullptr) GTEST_SKIP() << "no GDI oracle";
    std::vector<std::string> names;
    std::vector<std::string> texts[2], bare[2];  // unsmoothed (NONANTIALIASED_QUALITY), smoothed (ANTIALIASED_QUALITY)
    std::map<QString, QString> faces;
    const auto face = [&faces](const QString& named) {
        auto found = faces.find(named);
        if (found == faces.end()) found = faces.emplace(named, MetafileFace(named)).first;
        return found->second;
    };
    for (const auto& [path, content] : CorpusFiles()) {
        if (WithoutText(content) == content) continue;
        names.push_back(path.filename().string());
        for (int smooth = 0; smooth < 2; ++smooth) {
            texts[smooth].push_back(WithFonts(content, face, smooth == 0 ? 3 : 4));
            bare[smooth].push_back(WithoutText(texts[smooth].back()));
        }
    }
    const char* label[2] = {"unsmoothed", "smoothed"};
    for (int smooth = 0; smooth < 2; ++smooth) {
        const auto theirs = oracle->PlayBytes(texts[smooth], false);
        const auto theirsBare = oracle->PlayBytes(texts[smooth], true);
        std::vector<std::tuple<double, std::string, TextAgreement>> rows;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!theirs[i] || !theirsBare[i]) {
                rows.push_back({-1, names[i], {}});
                continue;
            }
            const TextAgreement a = CompareText(OursOrTheirs(texts[smooth][i]), OursOrTheirs(bare[smooth][i]), *theirs[i], *theirsBare[i]);
            rows.push_back({a.theirPixels == 0 && a.ourPixels == 0 ? -3 : std::min(a.near, a.ourNear), names[i], a});
            if (std::getenv("PIGMENTO_GDI_KEEP") != nullptr) {
                const std::string dir = std::string(GENERATED_DIR) + "/gdi-text/";
                std::filesystem::create_directories(dir);
                OursOrTheirs(texts[smooth][i]).save(QString::fromStdString(dir + names[i] + "." + label[smooth] + ".ours.png"));
                theirs[i]->save(QString::fromStdString(dir + names[i] + "." + label[smooth] + ".gdi.png"));
            }
        }
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b)); });
        std::vector<double> near, same;
        for (const auto& [held, name, a] : rows) {
            std::cout << label[smooth] << " text " << std::fixed << std::setprecision(3) << held << "  near " << a.near << " same " << a.same
                      << " ours near " << a.ourNear << " pixels " << a.theirPixels << "/" << a.ourPixels << "  " << name << '\n';
            if (held >= 0) {
                near.push_back(a.near);
                same.push_back(a.same);
            }
            const auto floor = std::find_if(TextFloors().begin(), TextFloors().end(), [&](const TextFloor& f) { return name == f.file; });
            if (floor == TextFloors().end()) continue;
            const double least = smooth == 0 ? floor->unsmoothed : floor->smoothed;
            if (floor->why != nullptr) std::cout << "    " << (least > 0 ? "partly: " : "known difference: ") << floor->why << '\n';
            if (least > 0) {
                EXPECT_GE(held == -3 ? 1.0 : held, least) << name << ", " << label[smooth];
            }
        }
        if (!near.empty()) {
            std::sort(near.begin(), near.end());
            std::sort(same.begin(), same.end());
            const auto atLeast90 = std::count_if(near.begin(), near.end(), [](double v) { return v >= 0.90; });
            std::cout << label[smooth] << " text: files " << names.size() << ", played " << near.size() << ", median near " << near[near.size() / 2]
                      << ", median same " << same[same.size() / 2] << ", near at 0.90 or more " << static_cast<double>(atLeast90) / static_cast<double>(near.size()) << '\n';
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

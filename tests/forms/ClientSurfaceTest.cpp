// SPDX-License-Identifier: MIT
// The client surface on its own, without windows or an application object: what a pixel read
// gives, where the screen shows the surface and where it does not, and what is painted again.
#include "ClientSurface.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cctype>
#include <string>

namespace {

constexpr QRgb kBackground = 0x102030;  // as 0xRRGGBB; a read gives 0x00BBGGRR
constexpr TColor kBackgroundRead = 0x302010;
constexpr QRgb kPartColour = 0xC08040;
constexpr TColor kPartRead = 0x4080C0;
constexpr QRgb kSharpColour = 0x00FF00;
constexpr TColor kSharpRead = 0x00FF00;

// Parts are plain rectangles of one colour; at a ratio above 1 each also puts one screen pixel
// of "sharp text" at its top-left corner, so that a read shows which screen pixel it takes.
class Rectangles : public SurfaceContent {
public:
    std::vector<QRect> parts;
    std::vector<int> paints;  // how often each part was painted

    QRgb Background() const override { return kBackground; }
    std::vector<QRect> Parts() override {
        paints.resize(parts.size());
        return parts;
    }
    void Paint(std::size_t part, QImage& surface) override {
        ++paints[part];
        QPainter(&surface).fillRect(parts[part], QColor(kPartColour));
    }
    void PaintSharp(std::size_t part, QPainter& screen) override {
        const qreal ratio = screen.device()->devicePixelRatioF();
        screen.save();
        screen.scale(1 / ratio, 1 / ratio);  // device pixels
        screen.fillRect(QRectF(parts[part].topLeft() * ratio, QSizeF(1, 1)), QColor(kSharpColour));
        screen.restore();
    }
};

const auto kNothingCovers = [](QPoint) { return false; };

struct ReadCase {
    const char* name;
    qreal ratio;
    QPoint at;
    std::vector<QRect> children;  // visible windowed children, logical pixels
    QRect covered;                // where another window lies, client pixels
    TColor want;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class PixelRead : public ::testing::TestWithParam<ReadCase> {};

// The surface is 40 x 30 with one part at (20, 10) 10 x 10.
TEST_P(PixelRead, GivesWhatTheScreenShowsOrTheInvalidValue) {
    const ReadCase& c = GetParam();
    Rectangles content;
    content.parts = {QRect(20, 10, 10, 10)};
    ClientSurface surface(content);
    surface.Resize(QSize(40, 30));
    std::vector<QPoint> asked;
    const auto covered = [&](QPoint p) {
        asked.push_back(p);
        return c.covered.contains(p);
    };
    EXPECT_EQ(surface.PixelAt(c.at.x(), c.at.y(), c.ratio, c.children, covered), c.want);
    for (const QPoint& p : asked) EXPECT_EQ(p, c.at) << "the other windows are asked about the point itself, in client pixels";
}

const QRect kChild(5, 5, 5, 5);

INSTANTIATE_TEST_SUITE_P(
    Cases, PixelRead,
    ::testing::Values(
        ReadCase{"background", 1, {2, 2}, {}, {}, kBackgroundRead},
        ReadCase{"a graphic part", 1, {25, 15}, {}, {}, kPartRead},
        ReadCase{"the last column and row", 1, {39, 29}, {}, {}, kBackgroundRead},
        ReadCase{"left of the client area", 1, {-1, 2}, {}, {}, ClientSurface::kInvalid},
        ReadCase{"above the client area", 1, {2, -1}, {}, {}, ClientSurface::kInvalid},
        ReadCase{"right of the client area", 1, {40, 2}, {}, {}, ClientSurface::kInvalid},
        ReadCase{"below the client area", 1, {2, 30}, {}, {}, ClientSurface::kInvalid},
        ReadCase{"on a windowed child", 1, {9, 9}, {kChild}, {}, ClientSurface::kInvalid},
        ReadCase{"just past a windowed child", 1, {10, 9}, {kChild}, {}, kBackgroundRead},
        ReadCase{"under another window", 1, {25, 15}, {}, QRect(24, 14, 3, 3), ClientSurface::kInvalid},
        ReadCase{"beside another window", 1, {23, 15}, {}, QRect(24, 14, 3, 3), kPartRead},
        // At 1.5 the child shows on screen pixels 8 to 15 (7.5 rounded up, 7.5 wide rounded up):
        // logical 10 starts at screen pixel 15, which the child covers.
        ReadCase{"a child's rounded edge at 1.5", 1.5, {10, 6}, {kChild}, {}, ClientSurface::kInvalid},
        ReadCase{"past a child's rounded edge at 1.5", 1.5, {11, 6}, {kChild}, {}, kBackgroundRead},
        // At 2 a read takes the top-left screen pixel of the point's block, where the part's
        // sharp text lies.
        ReadCase{"the top-left screen pixel of a block at 2", 2, {20, 10}, {}, {}, kSharpRead},
        ReadCase{"the block beside it at 2", 2, {21, 10}, {}, {}, kPartRead}),
    [](const auto& param) {
        std::string name = param.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(ClientSurface, PaintsAgainOnlyWhatNeedsItAndWholePartsOfIt) {
    Rectangles content;
    content.parts = {QRect(0, 0, 10, 10), QRect(8, 8, 10, 10), QRect(30, 0, 5, 5)};
    ClientSurface surface(content);
    surface.Resize(QSize(40, 30));
    surface.Surface(1);
    EXPECT_EQ(content.paints, (std::vector<int>{1, 1, 1}));

    surface.Surface(1);  // nothing changed
    EXPECT_EQ(content.paints, (std::vector<int>{1, 1, 1}));

    // A corner of the first part: it paints whole, and so does the second, which it overlaps.
    surface.Invalidate(QRect(1, 1, 2, 2));
    surface.Surface(1);
    EXPECT_EQ(content.paints, (std::vector<int>{2, 2, 1}));

    surface.Invalidate(QRect());  // an empty area asks for nothing
    surface.Surface(1);
    EXPECT_EQ(content.paints, (std::vector<int>{2, 2, 1}));

    // Another screen's ratio paints everything anew.
    surface.Screen(2);
    EXPECT_EQ(content.paints, (std::vector<int>{3, 3, 2}));
}

TEST(ClientSurface, AtARatioAboveOneTheScreenIsTheSurfaceEnlargedWithSharpText) {
    Rectangles content;
    content.parts = {QRect(4, 4, 3, 3)};
    ClientSurface surface(content);
    surface.Resize(QSize(10, 8));
    EXPECT_FALSE(surface.Enlarged());
    const QImage& screen = surface.Screen(2);
    EXPECT_TRUE(surface.Enlarged());
    ASSERT_EQ(screen.size(), QSize(20, 16));
    EXPECT_EQ(screen.devicePixelRatio(), 2);
    const QImage& logical = surface.Surface(2);
    ASSERT_EQ(logical.size(), QSize(10, 8));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            const QRgb want = x == 8 && y == 8 ? kSharpColour : logical.pixel(x / 2, y / 2) & 0xFFFFFF;
            ASSERT_EQ(screen.pixel(x, y) & 0xFFFFFF, want) << x << ", " << y;
        }
    surface.Screen(1);
    EXPECT_FALSE(surface.Enlarged());
}

}  // namespace

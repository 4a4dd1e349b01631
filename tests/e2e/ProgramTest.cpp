// The built program on a real X server, as a user meets it.
#include "Desktop.h"

#include <gtest/gtest.h>

#include <QColor>

#include <memory>

namespace {

class Program : public ::testing::Test {
protected:
    static void SetUpTestSuite() { desktop = std::make_unique<VirtualDesktop>(); }
    static void TearDownTestSuite() { desktop.reset(); }
    void SetUp() override {
        program = std::make_unique<RunningProgram>(*desktop, PIGMENTO_PATH);
        ASSERT_TRUE(program->Started()) << "the main window did not appear";
    }
    void TearDown() override { program.reset(); }

    // Colour of a client pixel on the screenshot as 0x00BBGGRR.
    int Pixel(const QImage& shot, int cx, int cy) const {
        const QRgb p = shot.pixel(program->X() + cx, program->Y() + cy);
        return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
    }
    void CopyCode() const {
        program->ClickClient(300, 345);
        program->Do({"key", "ctrl+a"});
        program->Do({"key", "ctrl+c"});
    }

    static std::unique_ptr<VirtualDesktop> desktop;
    std::unique_ptr<RunningProgram> program;
};

std::unique_ptr<VirtualDesktop> Program::desktop;

TEST_F(Program, ShowsTheMainWindowAndEndsWithBeenden) {
    const QImage shot = program->Screenshot(E2E_OUTPUT_DIR "/main-window.png");
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(Pixel(shot, 3, 3), 0x00563807);     // background
    EXPECT_EQ(Pixel(shot, 50, 320), 0x00FFFFFF);  // the white swatch
    EXPECT_EQ(Pixel(shot, 8, 300), 0x00000000);   // and its black outline
    int ink = 0;  // "Farbcode in" in the labels' light blue
    for (int y = 312; y < 325; ++y)
        for (int x = 248; x < 304; ++x) ink += Pixel(shot, x, y) == 0x00FFD288;
    EXPECT_GT(ink, 30);
    program->ClickClient(456 + 37, 332 + 12);
    EXPECT_EQ(program->WaitForExit(20), 0);
}

}  // namespace

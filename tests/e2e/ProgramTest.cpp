// SPDX-License-Identifier: MIT
// The built program on a real X server, as a user meets it.
#include "Desktop.h"
#include "support/Process.h"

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

TEST_F(Program, ATypedCodeAndEnterRecolourAndTheCodeCopies) {
    program->ClickClient(300, 345);
    program->Do({"key", "ctrl+a"});
    program->Do({"type", "#ff8000"});
    program->Do({"key", "Return"});
    CopyCode();
    EXPECT_EQ(program->Clipboard(), "#FF8000");
    const QImage shot = program->Screenshot();
    EXPECT_EQ(Pixel(shot, 50, 320), 0x000080FF);  // the swatch: red 255, green 128, blue 0
}

TEST_F(Program, DraggingOverThePicturePicksWhatTheScreenShows) {
    // Without a window manager the window has no frame: the pick lands 3 pixels right of and
    // below the pointer.
    program->Do({"mousemove", std::to_string(program->X() + 60), std::to_string(program->Y() + 60)});
    program->Do({"mousedown", "1"});
    for (int x = 80; x <= 300; x += 20)
        program->Do({"mousemove", std::to_string(program->X() + x), std::to_string(program->Y() + 60 + x / 4)});
    program->Do({"mouseup", "1"});
    CopyCode();
    const std::string code = program->Clipboard();
    const QImage shot = program->Screenshot(E2E_OUTPUT_DIR "/after-pick.png");
    const int shown = Pixel(shot, 303, 60 + 300 / 4 + 3);
    char expected[8];
    std::snprintf(expected, sizeof expected, "#%02X%02X%02X", shown & 0xFF, (shown >> 8) & 0xFF, (shown >> 16) & 0xFF);
    EXPECT_EQ(code, expected);
    EXPECT_EQ(Pixel(shot, 50, 320), shown);  // the swatch shows it too
}

TEST_F(Program, DraggingOutOfTheWindowEndsOnTheInvalidValue) {
    program->ClickClient(300, 290);  // the notation list: C++ / Delphi
    program->Do({"key", "Down"});
    program->Do({"key", "Down"});
    program->Do({"key", "Return"});
    program->Do({"mousemove", std::to_string(program->X() + 200), std::to_string(program->Y() + 100)});
    program->Do({"mousedown", "1"});
    program->Do({"mousemove", std::to_string(program->X() + 220), std::to_string(program->Y() + 110)});
    program->Do({"mousemove", std::to_string(program->X() + 700), std::to_string(program->Y() + 120)});
    program->Do({"mousemove", std::to_string(program->X() + 720), std::to_string(program->Y() + 130)});
    program->Do({"mouseup", "1"});
    CopyCode();
    EXPECT_EQ(program->Clipboard(), "0xFFFFFFFF");
}

}  // namespace

namespace {

// Where no display can be reached, one clear line and status 1, not the toolkit's abort; the
// command line is not read, so a toolkit option changes nothing.
TEST(ProgramWithoutDisplay, SaysWhatIsMissingAndExitsOne) {
    const std::vector<std::vector<std::string>> runs = {
        {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", PIGMENTO_PATH},
        {"env", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "DISPLAY=:9999", PIGMENTO_PATH},
        {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", PIGMENTO_PATH, "-platform", "offscreen"}};
    for (const auto& argv : runs) {
        const ProcessResult r = RunProcess(argv);
        EXPECT_EQ(r.status, 1) << argv[argv.size() > 8 ? 8 : 3];
        EXPECT_EQ(r.err,
                  "pigmento: no display can be reached: an X11 display (DISPLAY) or a Wayland display (WAYLAND_DISPLAY) is needed\n");
    }
}

}  // namespace

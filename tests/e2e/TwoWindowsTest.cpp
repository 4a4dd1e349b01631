// SPDX-License-Identifier: MIT
// The main window, the info window, the error box and another program's window together: which
// one is active, which has the keyboard, which lies above which.
#include "ProgramFixture.h"

#include <gtest/gtest.h>

namespace {

class TwoWindows : public Program {
protected:
    // The window with the keyboard: the window manager's active window where one runs.
    std::string Active() const { return desktop->HasWindowManager() ? desktop->ActiveWindow() : desktop->FocusWindow(); }
    void ClickInto(const std::string& window, QPoint at) const {
        const QRect r = desktop->ClientRect(window);
        program->Do({"mousemove", std::to_string(r.x() + at.x()), std::to_string(r.y() + at.y()), "click", "1"});
    }
    void TypeCode(const char* code) const {
        program->Do({"type", code});
        program->Do({"key", "Return"});
    }
};

INSTANTIATE_TEST_SUITE_P(Desktop, TwoWindows, ::testing::Values(WindowManager::None, WindowManager::Openbox), DesktopName);

// A move over the picture gives the code field the focus and makes the main window active, also
// when the info window has just been clicked: typing then goes to the code field.
TEST_P(TwoWindows, AMoveOverThePictureTakesTheKeyboardBackFromTheInfoWindow) {
    const std::string info = InfoWindow();
    ASSERT_FALSE(info.empty());
    ClickInto(info, {300, 20});
    ASSERT_TRUE(Eventually([&] { return Active() == info; }));
    program->Do({"mousemove", std::to_string(program->X() + 60), std::to_string(program->Y() + 60)});
    program->Do({"mousemove", std::to_string(program->X() + 70), std::to_string(program->Y() + 70)});
    EXPECT_TRUE(Eventually([&] { return Active() == program->Window(); }));
    TypeCode("#FF0000");
    const QImage shot = program->Screenshot(Shot("typed-after-info"));
    EXPECT_EQ(Pixel(shot, 50, 320), 0x000000FF);
}

}  // namespace

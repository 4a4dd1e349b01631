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

// A click into the info window's client area, after a click on the main window's background and
// one into another program, activates the info window and nothing after it; tried several times,
// as the fault this guards against came about one time in two. Alt+F4 then hides the info window
// only.
TEST_P(TwoWindows, AClickIntoTheInfoWindowKeepsItActive) {
    desktop->Start({"xmessage", "-geometry", "200x100+20+20", "Anderes Programm"});
    const std::string other = desktop->FindWindow("xmessage");
    ASSERT_FALSE(other.empty());
    const std::string info = InfoWindow();
    ASSERT_FALSE(info.empty());
    for (int attempt = 0; attempt < 6; ++attempt) {
        SCOPED_TRACE(attempt);
        program->ClickClient(446 - 4 * attempt, 300);  // the bare background beside the picture
        ClickInto(other, {100, 30});
        if (desktop->HasWindowManager()) {
            ASSERT_TRUE(Eventually([&] { return Active() == other; }));
        }
        ClickInto(info, {300, 20 + 3 * attempt});
        EXPECT_TRUE(Eventually([&] { return Active() == info; }));
        program->Do({"sleep", "0.7"});
        EXPECT_EQ(Active(), info) << "the activation went on to another window";
    }
    program->Do({"key", "alt+F4"});
    EXPECT_TRUE(Eventually([&] { return !desktop->Viewable(info); }));
    program->Do({"sleep", "0.5"});
    EXPECT_TRUE(program->Running());
}

}  // namespace

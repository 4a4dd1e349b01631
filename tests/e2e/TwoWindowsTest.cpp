// SPDX-License-Identifier: MIT
// The main window, the info window, the error box and another program's window together: which
// one is active, which has the keyboard, which lies above which.
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

class TwoWindows : public Program {
protected:
    std::string Active() const { return desktop->KeyboardWindow(); }
    void ClickInto(const std::string& window, QPoint at) const { program->ClickInto(window, at); }
    // The error box: the second window with the program's title; empty if none comes up.
    std::string Box() const {
        std::vector<std::string> windows;
        if (!Eventually([&] { return (windows = desktop->Windows("Pigmento")).size() == 2; })) return {};
        return windows[0] == program->Window() ? windows[1] : windows[0];
    }
    // Columns of white caption text in a window's title bar, openbox drawing an active window's
    // caption white on blue: the caption's width, without the icon and buttons at either end.
    int CaptionInk(const QImage& shot, const std::string& window) const {
        const QRect client = desktop->ClientRect(window);
        const FrameExtents f = desktop->Frame(window);
        const int bar = f.top;
        int first = -1, last = -1;
        for (int x = client.left() + bar * 3 / 2; x < client.right() - bar * 3; ++x)
            for (int y = client.top() - bar + 3; y < client.top() - 3; ++y) {
                const QRgb p = shot.pixel(x, y);
                if (qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        return first < 0 ? 0 : last - first + 1;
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

// The error box comes up above every window of the program, the stay-on-top info window
// included, although both are centred and so overlap: none of the info window shows through it.
TEST_P(TwoWindows, TheErrorBoxComesUpAboveTheInfoWindow) {
    const std::string info = InfoWindow();
    ASSERT_FALSE(info.empty());
    program->ClickClient(50, 320);   // the swatch
    program->ClickClient(180, 316);  // Grün
    program->Do({"key", "ctrl+a"});
    program->Do({"type", "x"});
    const std::string box = Box();
    ASSERT_FALSE(box.empty());
    program->Do({"sleep", "0.5"});
    const QImage shot = program->Screenshot(Shot("box-over-info"));
    const QRect r = desktop->ClientRect(box);
    ASSERT_TRUE(r.intersects(desktop->ClientRect(info)));
    int infoShowing = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) infoShowing += (shot.pixel(x, y) & 0xFFFFFF) == 0x073856;  // the info window's background
    EXPECT_EQ(infoShowing, 0);
    if (desktop->HasWindowManager()) {
        EXPECT_EQ(desktop->Stacking().back(), box);
        EXPECT_EQ(desktop->ActiveWindow(), box);
    }
    program->Do({"key", "Return"});
    EXPECT_TRUE(Eventually([&] { return desktop->Windows("Pigmento").size() == 1; }));
}

// A box with a short text is still wide enough for its whole caption in the title bar: the
// caption shows as wide as the main window's, which has room to spare.
TEST_P(TwoWindows, AShortMessageLeavesTheBoxCaptionWhole) {
    if (!desktop->HasWindowManager()) GTEST_SKIP() << "the caption is the window manager's";
    const std::string empty = ::testing::TempDir() + "leer-" + std::to_string(getpid()) + ".jpg";
    std::fclose(std::fopen(empty.c_str(), "wb"));
    const int mainCaption = CaptionInk(program->Screenshot(), program->Window());
    ASSERT_GT(mainCaption, 20);
    program->Do({"mousemove", std::to_string(program->X() + 200), std::to_string(program->Y() + 100), "click", "3"});
    program->Do({"key", "Up", "Return"});  // "Eigenes Bild laden..."
    ASSERT_FALSE(desktop->FindWindow("\xC3\x96" "ffnen").empty());
    program->Do({"key", "ctrl+a"});
    program->Do({"type", empty});
    program->Do({"key", "Return"});
    const std::string box = Box();  // "JPEG error #42."
    ASSERT_FALSE(box.empty());
    program->Do({"sleep", "0.5"});
    EXPECT_EQ(CaptionInk(program->Screenshot(Shot("short-box")), box), mainCaption);
    std::remove(empty.c_str());
}

// The open-picture dialog closes with Alt+F4 also where no window manager takes the key, and the
// keyboard is back in the main window, in the field that had it: the code field, which a move
// over the picture gives the focus.
TEST_P(TwoWindows, AltF4ClosesTheDialogAndTheKeyboardReturnsToTheMainWindow) {
    program->Do({"mousemove", std::to_string(program->X() + 200), std::to_string(program->Y() + 100), "click", "3"});
    program->Do({"key", "Up", "Return"});  // "Eigenes Bild laden..."
    const std::string dialog = desktop->FindWindow("\xC3\x96" "ffnen");
    ASSERT_FALSE(dialog.empty());
    ASSERT_TRUE(Eventually([&] { return Active() == dialog; }));
    program->Do({"key", "alt+F4"});
    EXPECT_TRUE(Eventually([&] { return !desktop->Viewable(dialog); }));
    EXPECT_TRUE(Eventually([&] { return Active() == program->Window(); }));
    program->Do({"key", "ctrl+a"});
    TypeCode("#00FF00");
    EXPECT_EQ(Pixel(program->Screenshot(), 50, 320), 0x0000FF00);
    EXPECT_TRUE(program->Running());
}

// The notation list drops down below its field, whichever entry is current, and as wide as it.
TEST_P(TwoWindows, TheNotationListDropsDownBelowItsField) {
    const QRect field(program->X() + 248, program->Y() + 280, 161, 21);
    for (int entry = 0; entry < 4; ++entry) {
        SCOPED_TRACE(entry);
        program->ClickClient(300, 290);
        std::vector<std::string> windows;
        ASSERT_TRUE(Eventually([&] { return (windows = program->Windows()).size() == 2; }));
        const QRect list = desktop->ClientRect(windows[0] == program->Window() ? windows[1] : windows[0]);
        EXPECT_EQ(list.top(), field.bottom() + 1);
        EXPECT_EQ(list.left(), field.left());
        EXPECT_EQ(list.width(), field.width());
        program->Do({"key", "Home"});
        for (int i = 0; i <= entry && i < 3; ++i) program->Do({"key", "Down"});
        program->Do({"key", "Return"});
        ASSERT_TRUE(Eventually([&] { return program->Windows().size() == 1; }));
    }
}

}  // namespace

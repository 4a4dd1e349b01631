// SPDX-License-Identifier: MIT
// The main window, the info window, the error box and another program's window together: which
// one is active, which has the keyboard, which lies above which.
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // The main window is active again with the code field's keyboard: a code typed lands there.
    void ExpectTheKeyboardInTheCodeField() const {
        EXPECT_TRUE(Eventually([&] { return Active() == program->Window(); }));
        program->Do({"key", "ctrl+a"});
        TypeCode("#00FF00");
        EXPECT_TRUE(Eventually([&] { return Pixel(program->Screenshot(), 50, 320) == 0x0000FF00; }));
    }
    // Whether `upper` lies above `lower` in the stacking order.
    bool Over(const std::string& upper, const std::string& lower) const {
        const std::vector<std::string> order = desktop->Stacking();
        const auto u = std::find(order.begin(), order.end(), upper), l = std::find(order.begin(), order.end(), lower);
        return u != order.end() && l != order.end() && u > l;
    }
    std::string OpenPictureDialog() const {
        // Well clear of the centred info window and its frame.
        program->Do({"mousemove", std::to_string(program->X() + 60), std::to_string(program->Y() + 40), "click", "3"});
        program->Do({"key", "Up", "Return"});  // "Eigenes Bild laden..."
        return desktop->FindWindow("\xC3\x96" "ffnen");
    }
    // A file of `bytes` in the temporary folder, named `name`; removed with the test.
    std::string TempFile(const std::string& name, const std::string& bytes) {
        const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        files_.push_back(path);
        return path;
    }
    void TearDown() override {
        Program::TearDown();
        for (const auto& f : files_) std::remove(f.c_str());
    }
    // A 2 x 2 bitmap, 24 bits a pixel, all red.
    static std::string TinyBitmap() {
        std::string b = "BM";
        const auto u32 = [&b](unsigned v) { for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF); };
        const auto u16 = [&b](unsigned v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>(v >> 8); };
        u32(70); u32(0); u32(54);
        u32(40); u32(2); u32(2); u16(1); u16(24); u32(0); u32(16); u32(2835); u32(2835); u32(0); u32(0);
        for (int row = 0; row < 2; ++row) b += std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8);
        return b;
    }

private:
    std::vector<std::string> files_;
};

INSTANTIATE_TEST_SUITE_P(Desktop, TwoWindows, ::testing::ValuesIn(kEveryDesktop), DesktopName);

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

// The open-picture dialog and its preview window come up above the info window, as the error box
// does, although all three are centred; each gives the keyboard back to the window it came from.
TEST_P(TwoWindows, TheDialogAndItsPreviewComeUpAboveTheInfoWindow) {
    const std::string picture = TempFile("klein.bmp", TinyBitmap());
    const std::string info = InfoWindow();
    ASSERT_FALSE(info.empty());
    const std::string dialog = OpenPictureDialog();
    ASSERT_FALSE(dialog.empty());
    EXPECT_TRUE(Eventually([&] { return Over(dialog, info); }));
    ASSERT_TRUE(Eventually([&] { return Active() == dialog; }));
    program->Do({"key", "ctrl+a"});
    program->Do({"type", picture});
    // The preview pane fills the dialog's right column: a double click on its picture opens the
    // preview window.
    const QRect client = desktop->ClientRect(dialog);
    program->Do({"sleep", "0.5"});
    program->Do({"mousemove", std::to_string(client.right() - 60), std::to_string(client.center().y()), "click", "--repeat", "2", "1"});
    const std::string preview = desktop->FindWindow("Preview");
    ASSERT_FALSE(preview.empty());
    EXPECT_TRUE(Eventually([&] { return Over(preview, info) && Over(preview, dialog); }));
    program->Do({"sleep", "0.3"});
    program->Screenshot(Shot("preview-over-info"));
    EXPECT_TRUE(Eventually([&] { return Active() == preview; }));
    program->Do({"key", "Escape"});
    EXPECT_TRUE(Eventually([&] { return !desktop->Viewable(preview); }));
    EXPECT_TRUE(Eventually([&] { return Active() == dialog; }));
    program->Do({"key", "Escape"});
    EXPECT_TRUE(Eventually([&] { return !desktop->Viewable(dialog); }));
    ExpectTheKeyboardInTheCodeField();
}

// A box raised by a click into the main window while the info window is active gives the
// keyboard, after OK, to the main window the user clicked into, in the control that had it there:
// the click was on Rot's arrow, which gave Rot the keyboard before it stepped, as the platform's
// control does. Two Tabs from Rot reach Blau (emptied), where a 7 recolours the swatch.
TEST_P(TwoWindows, AfterTheBoxTheKeyboardIsWhereTheUserClicked) {
    const std::string info = InfoWindow();
    ASSERT_FALSE(info.empty());
    program->ClickClient(180, 345);  // Blau
    ASSERT_TRUE(Eventually([&] { return Active() == program->Window(); }));
    program->Do({"key", "ctrl+a", "BackSpace"});
    ClickInto(info, {300, 20});
    ASSERT_TRUE(Eventually([&] { return Active() == info; }));
    program->ClickClient(216, 294);  // Rot's lower arrow: the colour then needs Blau, which is no number
    const std::string box = Box();
    ASSERT_FALSE(box.empty());
    program->Do({"sleep", "0.3"});
    program->Do({"key", "Return"});
    EXPECT_TRUE(Eventually([&] { return !desktop->Viewable(box); }));
    EXPECT_TRUE(Eventually([&] { return Active() == program->Window(); }));
    program->Do({"key", "Tab", "Tab"});
    program->Do({"type", "7"});
    EXPECT_TRUE(Eventually([&] { return Pixel(program->Screenshot(), 50, 320) == 0x0007FFFE; }));
}

// After a picture that cannot be loaded, OK leaves the main window active with the keyboard.
TEST_P(TwoWindows, AfterALoadErrorTheKeyboardIsInTheMainWindow) {
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"bild.gif", "GIF89a"}, {"leer.jpg", ""}}) {
        SCOPED_TRACE(name);
        const std::string file = TempFile(name, bytes);
        const std::string dialog = OpenPictureDialog();
        ASSERT_FALSE(dialog.empty());
        ASSERT_TRUE(Eventually([&] { return Active() == dialog; }));
        program->Do({"key", "ctrl+a"});
        program->Do({"type", file});
        program->Do({"key", "Return"});
        const std::string box = Box();
        ASSERT_FALSE(box.empty());
        program->Do({"sleep", "0.3"});
        program->Do({"key", "Return"});
        EXPECT_TRUE(Eventually([&] { return !desktop->Viewable(box); }));
        // The code field had the keyboard before the menu, a move over the picture having given it.
        ExpectTheKeyboardInTheCodeField();
        program->Do({"key", "ctrl+a"});
        TypeCode("#FFFFFF");
    }
}

// A box with a short text is still wide enough for its whole caption in the title bar: the
// caption shows as wide as the main window's, which has room to spare.
TEST_P(TwoWindows, AShortMessageLeavesTheBoxCaptionWhole) {
    if (!desktop->HasWindowManager()) GTEST_SKIP() << "the caption is the window manager's";
    // The caption's letters are read as openbox's theme draws them, white on the active bar;
    // the other window managers' themes (dark letters, gradients, bars of other heights) would
    // each need a reading of their own.
    if (desktop->Manager() != WindowManager::Openbox) GTEST_SKIP() << "the caption's letters are read on openbox's theme";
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
    ExpectTheKeyboardInTheCodeField();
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

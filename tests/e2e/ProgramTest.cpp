// SPDX-License-Identifier: MIT
// The built program on a real X server, as a user meets it.
#include "ProgramFixture.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstdio>
#include <filesystem>
#include <chrono>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

INSTANTIATE_TEST_SUITE_P(Desktop, Program, ::testing::ValuesIn(kEveryDesktop), DesktopName);

TEST_P(Program, ShowsTheMainWindowCentredAndEndsWithBeenden) {
    const QImage shot = program->Screenshot(Shot("main-window"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(Pixel(shot, 3, 3), 0x00563807);     // background
    EXPECT_EQ(Pixel(shot, 50, 320), 0x00FFFFFF);  // the white swatch
    EXPECT_EQ(Pixel(shot, 8, 300), 0x00000000);   // and its black outline
    int ink = 0;  // "Farbcode in" in the labels' light blue
    for (int y = 312; y < 325; ++y)
        for (int x = 248; x < 304; ++x) ink += Pixel(shot, x, y) == 0x00FFD288;
    EXPECT_GT(ink, 30);
    // Centred by the outer size, frame included.
    const FrameExtents f = program->Frame();
    if (desktop->HasWindowManager()) {
        EXPECT_GT(f.top, 0);
    }
    EXPECT_EQ(program->X() - f.left, (1280 - (540 + f.left + f.right)) / 2);
    EXPECT_EQ(program->Y() - f.top, (1024 - (386 + f.top + f.bottom)) / 2);
    program->ClickClient(456 + 37, 332 + 12);
    EXPECT_EQ(program->WaitForExit(20), 0);
}

TEST_P(Program, ATypedCodeAndEnterRecolourAndTheCodeCopies) {
    program->ClickClient(300, 345);
    program->Do({"key", "ctrl+a"});
    program->Do({"type", "#ff8000"});
    program->Do({"key", "Return"});
    CopyCode();
    EXPECT_EQ(program->Clipboard(), "#FF8000");
    const QImage shot = program->Screenshot();
    EXPECT_EQ(Pixel(shot, 50, 320), 0x000080FF);  // the swatch: red 255, green 128, blue 0
}

TEST_P(Program, DraggingOverThePicturePicksWhatTheScreenShows) {
    program->Do({"mousemove", std::to_string(program->X() + 60), std::to_string(program->Y() + 60)});
    program->Do({"mousedown", "1"});
    for (int x = 80; x <= 300; x += 20)
        program->Do({"mousemove", std::to_string(program->X() + x), std::to_string(program->Y() + 60 + x / 4)});
    program->Do({"mouseup", "1"});
    CopyCode();
    const std::string code = program->Clipboard();
    const QImage shot = program->Screenshot(Shot("after-pick"));
    const QPoint read = PickPoint({300, 60 + 300 / 4});
    const int shown = Pixel(shot, read.x(), read.y());
    EXPECT_EQ(code, HtmlCode(shown));
    EXPECT_EQ(Pixel(shot, 50, 320), shown);  // the swatch shows it too
}

TEST_P(Program, DraggingOutOfTheWindowEndsOnTheInvalidValue) {
    ChooseCppNotation();
    program->DragClient({200, 100}, {720, 130});
    CopyCode();
    EXPECT_EQ(program->Clipboard(), "0xFFFFFFFF");
}

// An error box that comes up mid-drag releases the capture first: after it, whatever answers the
// box and whether the left button is still held, a move over the bare background picks nothing
// and a move over the picture with the button held picks. Edit2 is empty, so the first pick's
// change of Edit1 fails on it.
TEST_P(Program, AfterAnErrorBoxMidDragOnlyThePictureWithTheButtonHeldPicks) {
    struct Answer {
        const char* name;
        std::vector<std::string> key;  // empty: the button is released and the box's OK clicked
    };
    const Answer answers[] = {{"Return", {"key", "Return"}}, {"space", {"key", "space"}}, {"Escape", {"key", "Escape"}}, {"mouse", {}}};
    auto at = [&](QPoint p) { return std::vector<std::string>{"mousemove", std::to_string(program->X() + p.x()), std::to_string(program->Y() + p.y())}; };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        program->ClickClient(180, 316);  // Edit2
        program->Do({"key", "ctrl+a"});
        program->Do({"key", "BackSpace"});
        program->Do(at({40, 40}));
        program->Do({"mousedown", "1"});
        program->Do(at({200 + 30 * static_cast<int>(&answer - answers), 120}));
        std::vector<std::string> boxes;
        ASSERT_TRUE(Eventually([&] {
            boxes = desktop->Windows("Pigmento");
            return boxes.size() == 2;
        }));
        const std::string box = boxes[0] == program->Window() ? boxes[1] : boxes[0];
        if (answer.key.empty()) {
            program->Do({"mouseup", "1"});
            const QRect r = desktop->ClientRect(box);
            program->Do({"mousemove", std::to_string(r.right() - 50), std::to_string(r.bottom() - 20), "click", "1"});  // OK
        } else {
            program->Do(answer.key);
        }
        ASSERT_TRUE(Eventually([&] { return desktop->Windows("Pigmento").size() == 1; }));
        const QImage picked = program->Screenshot();
        const int swatch = Pixel(picked, 50, 320);

        program->Do(at({440, 300}));  // the bare background
        program->Do(at({445, 305}));
        const QImage overBackground = program->Screenshot(Shot((std::string("box-mid-drag-") + answer.name).c_str()));
        EXPECT_EQ(Pixel(overBackground, 50, 320), swatch) << "a move over the background picked";

        program->Do(at({300, 200}));  // the picture again
        program->Do(at({305, 205}));
        const QImage overPicture = program->Screenshot();
        const QPoint read = PickPoint({305, 205});
        if (answer.key.empty()) {
            EXPECT_EQ(Pixel(overPicture, 50, 320), swatch) << "a move without the button picked";
        } else {
            EXPECT_EQ(Pixel(overPicture, 50, 320), Pixel(overPicture, read.x(), read.y())) << "the picture did not pick";
            program->Do({"mouseup", "1"});
        }
        EXPECT_EQ(desktop->Windows("Pigmento").size(), 1u);
    }
}

// The info window: centred by its outer size, owned by the main window (no task-bar entry of its
// own), and what the screen shows where it lies over the picture: a pick there is invalid.
TEST_P(Program, ThePictureUnderTheInfoWindowPicksTheInvalidValue) {
    const std::string info = InfoWindow();
    ASSERT_FALSE(info.empty());
    QRect client;
    FrameExtents f;
    // The window manager's frame arrives after the window: the centring follows it.
    Eventually([&] {
        client = desktop->ClientRect(info);
        f = desktop->Frame(info);
        return client.y() - f.top == (1024 - (148 + f.top + f.bottom)) / 2 && (f.top > 0 || !desktop->HasWindowManager());
    });
    EXPECT_EQ(client.size(), QSize(360, 148));
    EXPECT_EQ(client.x() - f.left, (1280 - (360 + f.left + f.right)) / 2);
    EXPECT_EQ(client.y() - f.top, (1024 - (148 + f.top + f.bottom)) / 2);
    EXPECT_EQ(NumbersIn(desktop->Property(info, "WM_TRANSIENT_FOR")), std::vector<long>{std::stol(program->Window())});
    EXPECT_NE(desktop->Property(info, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos);
    for (const std::string& w : {program->Window(), info}) {
        // Move and close only, at a fixed size: the Motif functions and the size hints. The
        // info window, a tool window, has no window menu, whose button is the icon.
        EXPECT_EQ(NumbersIn(desktop->Property(w, "_MOTIF_WM_HINTS")), (std::vector<long>{3, 0x24, w == info ? 0x0A : 0x1A, 0, 0})) << w;
        const std::string sizes = desktop->Xprop(w, "WM_NORMAL_HINTS");
        const auto at = sizes.find("minimum size");
        ASSERT_NE(at, std::string::npos) << sizes;
        const auto n = NumbersIn(sizes.substr(at));
        ASSERT_GE(n.size(), 4u) << sizes;
        EXPECT_EQ(n[0], n[2]) << sizes;  // minimum width = maximum width
        EXPECT_EQ(n[1], n[3]) << sizes;
    }
    program->Screenshot(Shot("info-window"));

    ChooseCppNotation();
    // From the picture beside the info window into it: the point read lies under the info window.
    const QPoint inside = client.center() - QPoint(program->X(), program->Y());
    program->DragClient({inside.x(), 20}, inside);
    CopyCode();
    EXPECT_EQ(program->Clipboard(), "0xFFFFFFFF");
}

// Another program's window above the main window hides the picture beneath it from the pick; once
// it is gone the same point picks the picture again.
TEST_P(Program, AnotherProgramsWindowOverThePictureHidesItFromThePick) {
    const pid_t other = desktop->Start({"xmessage", "-geometry", "160x80+" + std::to_string(program->X() + 300) + "+" +
                                                        std::to_string(program->Y() + 120),
                                        "Anderes Programm"});
    const std::string window = desktop->FindWindow("xmessage");
    ASSERT_FALSE(window.empty());
    if (desktop->HasWindowManager()) {
        desktop->KeepAbove(window);
        EXPECT_TRUE(Eventually([&] { return Above(window); }));
    }
    ChooseCppNotation();
    const QPoint target = desktop->ClientRect(window).translated(-program->X(), -program->Y()).center();
    const QPoint pointer = target - PickPoint({0, 0});
    program->DragClient({pointer.x() - 150, pointer.y()}, pointer);
    CopyCode();
    EXPECT_EQ(program->Clipboard(), "0xFFFFFFFF");
    program->Screenshot(Shot("other-window"));

    desktop->Stop(other);
    EXPECT_TRUE(Eventually([&] { return !desktop->Viewable(window); }));
    program->DragClient({pointer.x() - 150, pointer.y()}, pointer);
    CopyCode();
    EXPECT_NE(program->Clipboard(), "0xFFFFFFFF");
    const QImage shot = program->Screenshot();
    EXPECT_EQ(Pixel(shot, 50, 320), Pixel(shot, target.x(), target.y()));  // the swatch shows the picture's colour there
}

// Minimising, however it is asked for and whichever window was active, takes both windows and
// brings both back: the info window is hidden with the main window, never closed, and keeps its
// native window. A window manager may minimise the info window though its hints offer no
// minimising (openbox keeps the button): the main window goes with it, and its task-bar entry
// brings both back. Where a window manager follows the hints and offers no minimising (icewm),
// nothing changes.
TEST_P(Program, MinimisingTakesBothWindowsAndBringsBothBack) {
    if (!desktop->HasWindowManager()) GTEST_SKIP() << "minimising is the window manager's";
    const std::string info = InfoWindow();
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(Eventually([&] { return desktop->Viewable(info) && desktop->ActiveWindow() == info; }));
    auto offers = [&](const std::string& window) {
        return desktop->Property(window, "_NET_WM_ALLOWED_ACTIONS").find("_NET_WM_ACTION_MINIMIZE") != std::string::npos;
    };
    auto both = [&] { return desktop->Viewable(program->Window()) && desktop->Viewable(info); };
    auto neither = [&] { return !desktop->Viewable(program->Window()) && !desktop->Viewable(info); };
    struct Case {
        const char* what;
        bool infoActive, minimiseInfo;
    };
    for (const Case& c : {Case{"the main window, the info window active", true, false}, Case{"the main window, active itself", false, false},
                          Case{"the info window", true, true}}) {
        SCOPED_TRACE(c.what);
        if (c.infoActive)
            program->Do({"windowactivate", "--sync", info});
        else
            program->ClickClient(446, 300);
        ASSERT_TRUE(Eventually([&] { return desktop->ActiveWindow() == (c.infoActive ? info : program->Window()); }));
        const std::string asked = c.minimiseInfo ? info : program->Window();
        const bool offered = offers(asked);
        program->Do({"windowminimize", asked});
        program->Do({"sleep", "1"});
        if (!offered && desktop->Viewable(asked)) {
            EXPECT_TRUE(both());
            continue;
        }
        EXPECT_TRUE(Eventually(neither));
        program->Do({"sleep", "0.5"});
        EXPECT_TRUE(neither()) << "a window came back by itself";
        program->Do({"windowactivate", program->Window()});  // as the task bar's entry does
        EXPECT_TRUE(Eventually(both));
        EXPECT_EQ(desktop->Windows("Info"), std::vector<std::string>{info}) << "the info window was made anew";
        EXPECT_EQ(desktop->Property(info, "_NET_WM_STATE").find("_NET_WM_STATE_HIDDEN"), std::string::npos);
    }
    program->Screenshot(Shot("info-restored"));
}

// Alt+F4 closes the active window of the program: the info window hides, the main window ends
// the program. Under a window manager the window manager takes the key; without one the program does.
TEST_P(Program, AltF4HidesTheInfoWindowThenEndsTheProgram) {
    const std::string info = InfoWindow();
    ASSERT_FALSE(info.empty());
    program->Do({"sleep", "0.5"});
    if (desktop->HasWindowManager()) {
        EXPECT_TRUE(Eventually([&] { return desktop->ActiveWindow() == info; }));
    }
    program->Do({"key", "alt+F4"});
    EXPECT_TRUE(Eventually([&] { return !desktop->Viewable(info); }));
    EXPECT_TRUE(program->Running());
    program->ClickClient(300, 345);
    program->Do({"key", "alt+F4"});
    EXPECT_EQ(program->WaitForExit(20), 0);
}

// Closing the main window ends the program, the info window shown or not.
TEST_P(Program, BeendenWithTheInfoWindowShownEndsTheProgram) {
    ASSERT_FALSE(InfoWindow().empty());
    program->ClickClient(456 + 37, 332 + 12);  // "Beenden"
    EXPECT_EQ(program->WaitForExit(20), 0);
}

// Stay on top only while the program is active: another program's window may then cover the info
// window, which stays directly above the main window and rises again with the program.
TEST_P(Program, TheInfoWindowStaysOnTopOnlyWhileTheProgramIsActive) {
    if (!desktop->HasWindowManager()) GTEST_SKIP() << "stacking and activation are the window manager's";
    const std::string info = InfoWindow();
    ASSERT_FALSE(info.empty());
    EXPECT_TRUE(Eventually([&] { return Above(info); }));

    desktop->Start({"xmessage", "-geometry", "300x200+20+20", "Anderes Programm"});
    const std::string other = desktop->FindWindow("xmessage");
    ASSERT_FALSE(other.empty());
    const QRect otherClient = desktop->ClientRect(other);
    program->Do({"mousemove", std::to_string(otherClient.x() + 20), std::to_string(otherClient.y() + 20), "click", "1"});
    const std::vector<std::string> otherOnTop = {program->Window(), info, other};
    Eventually([&] { return desktop->ActiveWindow() == other && !Above(info) && desktop->Stacking() == otherOnTop; });
    EXPECT_EQ(desktop->ActiveWindow(), other);
    EXPECT_FALSE(Above(info));
    EXPECT_EQ(desktop->Stacking(), otherOnTop);

    program->ClickClient(3, 3);  // back to the program
    Eventually([&] { return desktop->ActiveWindow() == program->Window() && Above(info) && desktop->Stacking().back() == info; });
    EXPECT_EQ(desktop->ActiveWindow(), program->Window());
    EXPECT_TRUE(Above(info));
    EXPECT_EQ(desktop->Stacking().back(), info);

    // Closed while active, the info window hands the activation to the main window.
    program->Do({"windowactivate", "--sync", info});
    program->Do({"key", "alt+F4"});
    EXPECT_TRUE(Eventually([&] { return !desktop->Viewable(info) && desktop->ActiveWindow() == program->Window(); }));
}

}  // namespace

namespace {

// The program keeps no settings and writes no files: a whole session, the open-picture dialog
// included, leaves an empty home folder empty, apart from the font library's caches, and an empty
// temporary folder empty also where no runtime folder is set (the toolkit would make its own)
// and no session bus (the toolkit's bus library would start one, which writes below home).
TEST(ProgramAtHome, WritesNothing) {
    const std::string home = ::testing::TempDir() + "pigmento-home-" + std::to_string(getpid());
    const std::string tmp = ::testing::TempDir() + "pigmento-tmp-" + std::to_string(getpid());
    for (const std::string& folder : {home, tmp}) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    {
        VirtualDesktop desktop(WindowManager::Openbox);
        RunningProgram program(desktop, PIGMENTO_PATH,
                               {"env", "-u", "XDG_CONFIG_HOME", "-u", "XDG_CACHE_HOME", "-u", "XDG_DATA_HOME", "-u", "XDG_STATE_HOME",
                                "-u", "XDG_RUNTIME_DIR", "-u", "DBUS_SESSION_BUS_ADDRESS", "HOME=" + home, "TMPDIR=" + tmp});
        ASSERT_TRUE(program.Started());
        program.DragClient({100, 100}, {300, 120});
        program.ClickClient(200, 100);
        program.Do({"mousemove", std::to_string(program.X() + 200), std::to_string(program.Y() + 100), "click", "3"});
        program.Do({"key", "Up", "Return"});  // the last entry: "Eigenes Bild laden..."
        EXPECT_FALSE(desktop.FindWindow("\xC3\x96" "ffnen").empty());
        program.Do({"key", "Escape"});
        program.ClickClient(456 + 37, 280 + 12);  // "? Info ?"
        program.ClickClient(456 + 37, 332 + 12);  // Beenden
        EXPECT_EQ(program.WaitForExit(20), 0);
    }
    std::vector<std::string> written;
    for (const std::string& folder : {home, tmp})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string path = entry.path().string().substr(folder.size());
            if (folder == home && (path.rfind("/.cache/fontconfig", 0) == 0 || path == "/.cache")) continue;
            written.push_back(entry.path().string());
        }
    EXPECT_EQ(written, std::vector<std::string>{});
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(tmp);
}

// Task bars and minimised windows show the icon name: the application's title, from the program
// file's name, while the caption stays "Pigmento".
TEST(RenamedProgram, NamesItsWindowAfterItsFile) {
    const std::string folder = ::testing::TempDir() + "umbenannt-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string renamed = folder + "/FARB.WAHL.EXE";
    std::filesystem::copy_file(PIGMENTO_PATH, renamed, std::filesystem::copy_options::overwrite_existing);
    {
        VirtualDesktop desktop(WindowManager::None);
        RunningProgram program(desktop, renamed);
        ASSERT_TRUE(program.Started());
        EXPECT_EQ(desktop.Property(program.Window(), "WM_ICON_NAME"), "\"Farb\"");
        EXPECT_EQ(desktop.Property(program.Window(), "_NET_WM_ICON_NAME"), "\"Farb\"");
        EXPECT_EQ(desktop.Property(program.Window(), "WM_NAME"), "\"Pigmento\"");
    }
    std::filesystem::remove_all(folder);
}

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

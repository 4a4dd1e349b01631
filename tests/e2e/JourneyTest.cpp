// SPDX-License-Identifier: MIT
// Random journeys through the built program on a real X server, with real error boxes and the
// real file dialog: what a box or a dialog opened inside an unfinished event does can only be seen
// here. Another program's window takes the focus now and then, the info window is clicked and
// Alt+F4 pressed wherever the focus is. After each action the boxes are answered one by one
// (Enter, Space, Escape or the mouse). The rules: at no time may more than one box be up, no
// other window of the program may cover a box, Alt+F4 closes the active window only, and the
// program lives unless its main window was closed (then it is started again).
//
//   PIGMENTO_E2E_JOURNEY_SEEDS=7,8   replay these seeds
//   PIGMENTO_E2E_JOURNEY_STEPS=40    actions per journey
#include "ProgramFixture.h"
#include "support/BrokenPictures.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace {

std::string PictureFolder() {
    static const std::string folder = [] {
        const std::string f = ::testing::TempDir() + "e2e-journey-" + std::to_string(getpid());
        std::ifstream in(SPECTREN_DIR "/rgb.jpg", std::ios::binary);
        WriteMixedPictureFolder(f, std::string((std::istreambuf_iterator<char>(in)), {}));
        return f;
    }();
    return folder;
}

const char* const kPictures[] = {"gut.jpg", "cmyk.jpg", "kurz.jpg", "huffman.jpg", "offset.ico", "leer.bmp", "ordner.jpg"};
const char* const kFieldTexts[] = {"0", "128", "255", "300", "-1", "abc", "", "$FF", "12a"};
const char* const kCodes[] = {"#FF8000", "abc", "16711680", "clRed", "0x0000ZZFF", "&H0000FF00&", "#GG0000"};

class Journey : public ::testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override {
        desktop = std::make_unique<VirtualDesktop>(GetParam());
        program = std::make_unique<RunningProgram>(*desktop, PIGMENTO_PATH);
        ASSERT_TRUE(program->Started());
    }

    std::string Active() const { return desktop->KeyboardWindow(); }
    // Another program's window beside the main window, started again where it was closed.
    std::string Other() {
        std::vector<std::string> shown = desktop->Windows("xmessage");
        if (!shown.empty()) return shown.front();
        desktop->Start({"xmessage", "-geometry", "200x100+20+20", "Anderes Programm"});
        return desktop->FindWindow("xmessage");
    }
    // The info window, shown first where it is not.
    std::string Info() {
        std::vector<std::string> shown = desktop->Windows("Info");
        if (!shown.empty()) return shown.front();
        program->ClickClient(456 + 37, 280 + 12);  // "? Info ?"
        return desktop->FindWindow("Info");
    }
    void ClickInto(const std::string& window, QPoint at) const { program->ClickInto(window, at); }
    // The program's rule for Alt+F4: it closes the active window only, the program ends only
    // with its main window, and then it is started again for the rest of the journey.
    void AltF4(std::ostringstream& said) {
        const std::string active = Active(), info = desktop->Windows("Info").empty() ? "" : desktop->Windows("Info").front();
        const std::vector<std::string> others = desktop->Windows("xmessage");
        program->Do({"key", "alt+F4"});
        if (active == program->Window()) {
            said << " on the main window";
            EXPECT_EQ(program->WaitForExit(20), 0) << "the main window closed, the program lives on: " << said.str();
            program = std::make_unique<RunningProgram>(*desktop, PIGMENTO_PATH);
            ASSERT_TRUE(program->Started());
            said << " (started again)";
            return;
        }
        if (!active.empty() && active == info) {
            said << " on the info window";
            EXPECT_TRUE(Eventually([&] { return !desktop->Viewable(info); }, 50)) << "the info window stayed: " << said.str();
        } else if (!others.empty() && active == others.front()) {
            said << " on the other program";
        } else {
            said << " on window " << active;
            const std::vector<std::string> ours = program->Windows();
            if (std::find(ours.begin(), ours.end(), active) != ours.end()) {
                EXPECT_TRUE(Eventually([&] { return !desktop->Viewable(active); }, 50)) << "the window stayed: " << said.str();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(program->Running()) << "the program ended, its main window not active: " << said.str();
    }

    int Below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
    std::vector<std::string> At(int cx, int cy) const {
        return {"mousemove", std::to_string(program->X() + cx), std::to_string(program->Y() + cy)};
    }
    void TypeInto(int cx, int cy, const std::string& text) {
        program->ClickClient(cx, cy);
        program->Do({"key", "ctrl+a", "BackSpace"});
        if (!text.empty()) program->Do({"type", text});
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const std::string& w : desktop->Windows("Pigmento"))
            if (w != program->Window()) boxes.push_back(w);
        return boxes;
    }

    // One action, described for the log.
    std::string Act() {
        std::ostringstream said;
        switch (Below(12)) {
            case 0: {
                const int field = Below(3);
                const char* text = kFieldTexts[Below(std::size(kFieldTexts))];
                said << "type \"" << text << "\" into field " << field + 1;
                TypeInto(180, 290 + 27 * field, text);
                break;
            }
            case 1: {
                const char* code = kCodes[Below(std::size(kCodes))];
                said << "enter code \"" << code << "\"";
                TypeInto(300, 345, code);
                program->Do({"key", "Return"});
                break;
            }
            case 2: {
                const int spinner = Below(3), down = Below(2);
                said << "click spinner " << spinner + 1 << (down ? " down" : " up");
                program->ClickClient(216, 280 + 28 * spinner + (down ? 14 : 4));
                break;
            }
            case 3: {
                const QPoint from(10 + Below(510), 10 + Below(240)), to(Below(640) - 50, Below(500) - 50);
                said << "drag from " << from.x() << "," << from.y() << " to " << to.x() << "," << to.y();
                program->DragClient(from, to);
                break;
            }
            case 4: {
                const int notation = Below(4);
                said << "notation " << notation;
                program->ClickClient(300, 290);
                program->Do({"key", "Home"});
                for (int i = 0; i < notation; ++i) program->Do({"key", "Down"});
                program->Do({"key", "Return"});
                break;
            }
            case 5: {
                const char* picture = kPictures[Below(std::size(kPictures))];
                const bool confirm = Below(2) == 1;
                said << "open " << picture << (confirm ? ", confirmed" : ", cancelled");
                program->Do(At(200, 100));
                program->Do({"click", "3"});
                program->Do({"key", "Up", "Return"});  // "Eigenes Bild laden..."
                if (!DialogAppears()) {
                    said << " (no dialog)";
                    program->Do({"key", "Escape"});
                    break;
                }
                // A typed name selects its file in the list, and the preview follows the selection.
                program->Do({"key", "ctrl+a"});
                program->Do({"type", PictureFolder() + "/" + picture});
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                AnswerBoxes(said);  // the preview's error comes up over the dialog
                program->Do({"key", confirm ? "Return" : "Escape"});
                AnswerBoxes(said);  // a picture that fails to load or draw
                // Confirming a folder's name opens the folder: the dialog is still up, cancel it
                // (the first Escape may only close the name's completion list).
                for (int i = 0; i < 3 && !desktop->Windows("\xC3\x96" "ffnen").empty(); ++i) program->Do({"key", "Escape"});
                EXPECT_TRUE(desktop->Windows("\xC3\x96" "ffnen").empty()) << "the dialog stayed: " << said.str();
                break;
            }
            case 6: {
                said << "another program takes the focus";
                const std::string other = Other();
                if (other.empty()) break;
                ClickInto(other, {100, 20});
                if (!desktop->HasWindowManager()) program->Do({"windowfocus", other});
                break;
            }
            case 7: {
                said << "click into the info window";
                const std::string info = Info();
                if (!info.empty()) ClickInto(info, {40 + Below(280), 10 + Below(80)});
                break;
            }
            case 8: {
                said << "click on the info window's caption";
                const std::string info = Info();
                if (info.empty()) break;
                const int bar = desktop->Frame(info).top;
                ClickInto(info, {60 + Below(200), bar > 0 ? -bar / 2 : 10});
                break;
            }
            case 9: {
                said << "alt+F4";
                AltF4(said);
                break;
            }
            case 10: {
                said << "moves over the picture from the active info window";
                const std::string info = Info();
                if (info.empty()) break;
                ClickInto(info, {300, 20});
                if (!Eventually([&] { return Active() == info; }, 50)) {
                    said << " (the info window did not become active)";
                    break;
                }
                const QPoint p(20 + Below(480), 15 + Below(60));  // the picture's top, beside the info window
                program->Do(At(p.x(), p.y()));
                program->Do(At(p.x() + 5, p.y() + 5));
                EXPECT_TRUE(Eventually([&] { return Active() == program->Window(); }, 50))
                    << "the main window did not become active: " << said.str();
                break;
            }
            default: {
                said << "info window";
                program->ClickClient(456 + 37, 280 + 12);
                const std::string info = desktop->FindWindow("Info");
                if (info.empty()) break;
                program->Do({"windowfocus", info});
                program->Do({"key", "alt+F4"});
                break;
            }
        }
        return said.str();
    }

    bool DialogAppears() const {
        for (int i = 0; i < 30; ++i) {
            if (!desktop->Windows("\xC3\x96" "ffnen").empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Answers every box that is up, one at a time; more than one at once is a fault.
    void AnswerBoxes(std::ostringstream& said) {
        for (int round = 0; round < 20; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::vector<std::string> boxes = Boxes();
            if (boxes.empty()) return;
            EXPECT_EQ(boxes.size(), 1u) << "boxes piled up after: " << said.str();
            EXPECT_TRUE(AboveTheProgram(boxes.front())) << "a window of the program covers the box after: " << said.str();
            static const char* const answers[] = {"Return", "space", "Escape"};
            const int how = Below(4);
            said << " [box answered by " << (how < 3 ? answers[how] : "mouse") << "]";
            if (how < 3) {
                program->Do({"windowactivate", boxes.front()});
                program->Do({"key", answers[how]});
            } else {
                const QRect r = desktop->ClientRect(boxes.front());
                program->Do({"mousemove", std::to_string(r.right() - 50), std::to_string(r.bottom() - 20), "click", "1"});
            }
        }
        ADD_FAILURE() << "boxes kept coming after: " << said.str();
    }

    // No other window of the program lies above the box where they overlap.
    bool AboveTheProgram(const std::string& box) const {
        const std::vector<std::string> order = desktop->Stacking();
        const auto at = [&](const std::string& w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
        const QRect r = desktop->ClientRect(box);
        std::vector<std::string> ours = desktop->Windows("Info");
        ours.push_back(program->Window());
        for (const std::string& w : ours)
            if (at(w) < static_cast<long>(order.size()) && at(w) > at(box) && desktop->ClientRect(w).intersects(r)) return false;
        return true;
    }

    std::unique_ptr<VirtualDesktop> desktop;
    std::unique_ptr<RunningProgram> program;
    std::mt19937 random;
};

TEST_P(Journey, TheRealProgramLivesThroughRandomActionsAndItsBoxes) {
    std::vector<unsigned> seeds;
    if (const char* list = std::getenv("PIGMENTO_E2E_JOURNEY_SEEDS")) {
        std::stringstream in(list);
        for (std::string item; std::getline(in, item, ',');)
            if (!item.empty()) seeds.push_back(static_cast<unsigned>(std::stoul(item)));
    }
    if (seeds.empty()) seeds = {GetParam() == WindowManager::None ? 12u : 10u + static_cast<unsigned>(GetParam())};
    const char* stepsText = std::getenv("PIGMENTO_E2E_JOURNEY_STEPS");
    const int steps = stepsText != nullptr ? std::atoi(stepsText) : 15;
    for (unsigned seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random.seed(seed);
        for (int i = 0; i < steps; ++i) {
            std::ostringstream said;
            const auto started = std::chrono::steady_clock::now();
            said << "step " << i + 1 << ": " << Act();
            AnswerBoxes(said);
            said << " (" << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count() << " ms)";
            std::cout << said.str() << " [keyboard " << Active() << ", info " << (desktop->Windows("Info").empty() ? "hidden" : desktop->Windows("Info").front()) << ", main " << program->Window() << "]" << std::endl;
            ASSERT_TRUE(program->Running()) << "the program ended after " << said.str();
            if (::testing::Test::HasFailure()) return;
        }
        // Still answering, and consistent: an HTML code entered shows in the swatch.
        program->ClickClient(300, 290);
        program->Do({"key", "Home", "Return"});
        TypeInto(300, 345, "#123456");
        program->Do({"key", "Return"});
        AnswerBoxes(*std::make_unique<std::ostringstream>());
        const QImage shot = program->Screenshot(std::string(E2E_OUTPUT_DIR "/journey-") + std::to_string(seed) + ".png");
        const QRgb swatch = shot.pixel(program->X() + 50, program->Y() + 320);
        EXPECT_EQ(QColor(swatch).name(), "#123456");
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, Journey, ::testing::ValuesIn(kEveryDesktop), DesktopName);

}  // namespace

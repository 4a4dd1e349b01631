// SPDX-License-Identifier: MIT
// Random journeys through the built program on a real X server, with real error boxes and the
// real file dialog: what a box or a dialog opened inside an unfinished event does can only be seen
// here. After each action the boxes are answered one by one (Enter, Space, Escape or the mouse);
// at no time may more than one be up, and the program must live through it all.
//
//   PIGMENTO_E2E_JOURNEY_SEEDS=7,8   replay these seeds
//   PIGMENTO_E2E_JOURNEY_STEPS=40    actions per journey
#include "Desktop.h"
#include "support/BrokenPictures.h"

#include <gtest/gtest.h>

#include <QColor>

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
        switch (Below(7)) {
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
                // Confirming a folder's name opens the folder: the dialog is still up, cancel it.
                if (!desktop->Windows("\xC3\x96" "ffnen").empty()) program->Do({"key", "Escape"});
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
    if (seeds.empty()) seeds = {GetParam() == WindowManager::Openbox ? 11u : 12u};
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
            std::cout << said.str() << std::endl;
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

INSTANTIATE_TEST_SUITE_P(Desktop, Journey, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const ::testing::TestParamInfo<WindowManager>& p) {
                             return p.param == WindowManager::Openbox ? std::string("Openbox") : std::string("NoWindowManager");
                         });

}  // namespace

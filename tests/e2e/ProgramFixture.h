// SPDX-License-Identifier: MIT
#pragma once
// The built program on a fresh virtual desktop, and what its tests ask of it.
#include "Desktop.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

// Every test runs on a fresh desktop without a window manager and on one with each window manager
// of kEveryDesktop, which draw frames, stack windows and move the activation each in its own way.
class Program : public ::testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override {
        desktop = std::make_unique<VirtualDesktop>(GetParam());
        program = std::make_unique<RunningProgram>(*desktop, PIGMENTO_PATH);
        ASSERT_TRUE(program->Started()) << "the main window did not appear";
    }
    void TearDown() override {
        program.reset();
        desktop.reset();
    }
    std::string Shot(const char* name) const {
        return std::string(E2E_OUTPUT_DIR "/") + name + (GetParam() == WindowManager::None ? "" : std::string("-") + NameOf(GetParam())) + ".png";
    }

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
    void ChooseCppNotation() const {
        program->ClickClient(300, 290);  // the notation list: C++ / Delphi
        program->Do({"key", "Down"});
        program->Do({"key", "Down"});
        program->Do({"key", "Return"});
    }
    // The client point a pick reads for a pointer at client point p: the pick takes the outer
    // corner and the frame sizes, so it lands 3 pixels on, less the right and bottom frame.
    QPoint PickPoint(QPoint p) const { return p + QPoint(3 - program->Frame().right, 3 - program->Frame().bottom); }
    static std::string HtmlCode(int colour) {
        char code[8];
        std::snprintf(code, sizeof code, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        return code;
    }
    bool Above(const std::string& window) const {
        return desktop->Property(window, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE") != std::string::npos;
    }
    std::string InfoWindow() const {
        program->ClickClient(456 + 37, 280 + 12);  // "? Info ?"
        return desktop->FindWindow("Info");
    }

    std::unique_ptr<VirtualDesktop> desktop;
    std::unique_ptr<RunningProgram> program;
};

inline std::string DesktopName(const ::testing::TestParamInfo<WindowManager>& p) {
    if (p.param == WindowManager::None) return "NoWindowManager";
    std::string name = NameOf(p.param);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

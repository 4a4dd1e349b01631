// SPDX-License-Identifier: MIT
#pragma once
// A real X server (Xvfb) and the built program in it, driven with xdotool; results come back
// through the clipboard (xclip) and screenshots.
#include <QImage>

#include <string>
#include <vector>

#include <sys/types.h>

class VirtualDesktop {
public:
    VirtualDesktop();
    ~VirtualDesktop();
    const std::string& Display() const { return display_; }

private:
    std::string display_;
    pid_t server_ = -1;
};

class RunningProgram {
public:
    RunningProgram(const VirtualDesktop& desktop, const std::string& path);
    ~RunningProgram();
    // Client-area origin of the main window on screen.
    int X() const { return x_; }
    int Y() const { return y_; }
    bool Started() const { return x_ >= 0; }
    // Exit status once the program ends, -1 if it does not end within the time.
    int WaitForExit(int seconds);

    // xdotool with the given words, on this desktop.
    void Do(const std::vector<std::string>& words) const;
    void ClickClient(int cx, int cy) const;
    std::string Clipboard() const;
    QImage Screenshot(const std::string& savePath = {}) const;

private:
    const VirtualDesktop& desktop_;
    pid_t pid_ = -1;
    int x_ = -1, y_ = -1;
};

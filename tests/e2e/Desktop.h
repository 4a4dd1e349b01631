// SPDX-License-Identifier: MIT
#pragma once
// A real X server (Xvfb), with or without a window manager, and the built program in
// it, driven with xdotool; results come back through the clipboard (xclip), the server's window
// properties (xprop) and screenshots.
#include <QImage>
#include <QRect>

#include <array>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

// The window managers the tests run under, each as Debian ships it, with its own frames, stacking
// and focus rules.
enum class WindowManager { None, Openbox, Xfwm4, Icewm, Fluxbox };
// Its command's name ("openbox"), or "none".
const char* NameOf(WindowManager wm);
inline void PrintTo(WindowManager wm, std::ostream* os) { *os << (wm == WindowManager::None ? "no window manager" : NameOf(wm)); }
// The set-ups every end-to-end test runs in.
inline constexpr std::array kEveryDesktop = {WindowManager::None, WindowManager::Openbox, WindowManager::Xfwm4, WindowManager::Icewm, WindowManager::Fluxbox};

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

class VirtualDesktop {
public:
    explicit VirtualDesktop(WindowManager wm = WindowManager::None);
    ~VirtualDesktop();
    const std::string& Display() const { return display_; }
    bool HasWindowManager() const { return wm_ > 0; }
    WindowManager Manager() const { return kind_; }

    // Starts another program on this desktop; it ends with the desktop or with Stop.
    pid_t Start(const std::vector<std::string>& argv);
    void Stop(pid_t pid);

    // The first visible window with exactly this title, waiting for it; empty if none appears.
    std::string FindWindow(const std::string& title) const;
    // Every visible window with exactly this title, at once, without waiting.
    std::vector<std::string> Windows(const std::string& title) const;
    // Client area on screen.
    QRect ClientRect(const std::string& window) const;
    // The frame the window manager put round a window (all 0 without one).
    FrameExtents Frame(const std::string& window) const;
    // A property as xprop prints it, after the " = " or ": ".
    std::string Property(const std::string& window, const std::string& name) const;
    // Everything xprop prints of a property.
    std::string Xprop(const std::string& window, const std::string& name) const;
    bool Viewable(const std::string& window) const;
    // The stacking order of the desktop's windows, bottom first, as the server has it: the window
    // manager's client windows (the viewable ones) by their frames, or the server's top-level
    // windows where none runs. And the window manager's active window.
    std::vector<std::string> Stacking() const;
    std::string ActiveWindow() const;
    // The window that has the keyboard focus, as the server says (also without a window manager).
    std::string FocusWindow() const;
    // The window the keyboard goes to: the window manager's active window where one runs.
    std::string KeyboardWindow() const { return HasWindowManager() ? ActiveWindow() : FocusWindow(); }
    // Asks the window manager to keep a window above ordinary windows.
    void KeepAbove(const std::string& window) const;

private:
    std::string display_;
    pid_t server_ = -1;
    pid_t wm_ = -1;
    WindowManager kind_ = WindowManager::None;
    std::string home_;  // the window manager's home folder, with its settings, made for this desktop
    std::vector<pid_t> others_;
};

class RunningProgram {
public:
    // `launcher` comes before the program's path on the command line (env with its settings, say).
    RunningProgram(VirtualDesktop& desktop, const std::string& path, const std::vector<std::string>& launcher = {});
    ~RunningProgram();
    // Client-area origin of the main window on screen, and its frame.
    int X() const { return client_.x(); }
    int Y() const { return client_.y(); }
    const FrameExtents& Frame() const { return frame_; }
    const std::string& Window() const { return window_; }
    bool Started() const { return !window_.empty(); }
    // Exit status once the program ends, -1 if it does not end within the time.
    int WaitForExit(int seconds);
    bool Running();

    // The program's visible windows, popups included.
    std::vector<std::string> Windows() const;
    // xdotool with the given words, on this desktop.
    void Do(const std::vector<std::string>& words) const;
    void ClickClient(int cx, int cy) const;
    // Clicks at a point of another window's client area (negative: on its frame).
    void ClickInto(const std::string& window, QPoint at) const;
    // Presses on client point `from`, moves in steps to `to` and releases there.
    void DragClient(QPoint from, QPoint to) const;
    std::string Clipboard() const;
    QImage Screenshot(const std::string& savePath = {}) const;

private:
    VirtualDesktop& desktop_;
    pid_t pid_ = -1;
    std::string window_;
    QRect client_;
    FrameExtents frame_;
};

// Waits (up to `tenths` tenths of a second) until the desktop shows what `done` looks for.
template <class F>
bool Eventually(F done, int tenths = 100) {
    for (int i = 0; i < tenths; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Numbers in a text, in order ("0x400006, 0x400010" gives both; "1, 1, 20, 1" gives four).
std::vector<long> NumbersIn(const std::string& text);

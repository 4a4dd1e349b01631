// SPDX-License-Identifier: MIT
// Times programs from exec to their first top-level window being mapped on the X display and
// to its first paint (a point of the picture area showing the picture), and reads their CPU
// time and resident memory once the window is up. Runs the programs interleaved, round by
// round, each with the same dead session bus, so that none autolaunches one.
// Usage: startup_probe ROUNDS PROGRAM...
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Spawns one program at a time, waits for the X server to announce a mapped window, reads the
// child's memory from /proc and then ends it. RunOnce yields one time and memory pair, and main
// collects these per program and prints medians. The X connection is opened once and shared by all
// runs, so each run has to clear the events left by the one before.
extern char** environ;

namespace {

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The line reads like "VmRSS:   12345 kB"; atol skips the blanks and stops at the unit.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

struct Sample {
    double mapMs, paintMs, cpuMs, kib;
};

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// A point inside the picture area (client 100, 100): black or the window's own background
// until the picture is drawn there.
bool PictureShown(Display* dpy, Window w) {
    XImage* image = XGetImage(dpy, w, 100, 100, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel != 0 && pixel != 0x073856;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

Sample RunOnce(Display* dpy, const char* program) {
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, True);
    char* args[] = {const_cast<char*>(program), nullptr};
    const auto start = Clock::now();
    pid_t pid;
    if (posix_spawn(&pid, program, nullptr, nullptr, args, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        std::exit(1);
    }
    Sample s{};
    Window w = 0;
    while (w == 0) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == MapNotify && !e.xmap.override_redirect) {
            s.mapMs = MsSince(start);
            w = e.xmap.window;
        }
    }
    while (!PictureShown(dpy, w) && MsSince(start) < 10000) std::this_thread::sleep_for(std::chrono::microseconds(500));
    s.paintMs = MsSince(start);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // whatever follows the first paint
    s.kib = static_cast<double>(ResidentKiB(pid));
    kill(pid, SIGTERM);
    int status;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    s.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return s;
}

// Median and the quartiles around it.
std::string Spread(std::vector<double> v, const char* format) {
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)]; };
    char text[96];
    std::snprintf(text, sizeof text, format, at(0.5), at(0.25), at(0.75));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_probe ROUNDS PROGRAM...\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);  // a window may go before its pixel is read
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 1);
    const int rounds = std::atoi(argv[1]);
    const int programs = argc - 2;
    std::vector<std::vector<Sample>> samples(static_cast<std::size_t>(programs));
    for (int r = 0; r < rounds; ++r)
        for (int p = 0; p < programs; ++p) samples[static_cast<std::size_t>(p)].push_back(RunOnce(dpy, argv[p + 2]));
    std::printf("%d rounds, interleaved; median [quartiles]\n", rounds);
    for (int p = 0; p < programs; ++p) {
        const auto& s = samples[static_cast<std::size_t>(p)];
        const auto of = [&](double Sample::*field) {
            std::vector<double> v;
            for (const auto& x : s) v.push_back(x.*field);
            return v;
        };
        std::printf("%s\n  mapped %s   first paint %s   CPU %s   resident %s\n", argv[p + 2],
                    Spread(of(&Sample::mapMs), "%.1f ms [%.1f %.1f]").c_str(), Spread(of(&Sample::paintMs), "%.1f ms [%.1f %.1f]").c_str(),
                    Spread(of(&Sample::cpuMs), "%.0f ms [%.0f %.0f]").c_str(), Spread(of(&Sample::kib), "%.0f KiB [%.0f %.0f]").c_str());
    }
    XCloseDisplay(dpy);
    return 0;
}

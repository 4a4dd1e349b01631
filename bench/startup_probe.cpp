// SPDX-License-Identifier: MIT
// Times a program from exec to its first top-level window being mapped on the X display, and
// reads its resident memory once the window is up. Runs each program in turn, several rounds.
// Usage: startup_probe ROUNDS PROGRAM...
#include <X11/Xlib.h>

#include <signal.h>
#include <spawn.h>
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
    double ms;
    long kib;
};

Sample RunOnce(Display* dpy, const char* program) {
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    // Sends the event selection to the server before the program starts, so its mapping cannot be
    // missed, and discards queued events, so a window from the previous run is not taken for this
    // one.
    XSync(dpy, True);
    char* args[] = {const_cast<char*>(program), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, program, nullptr, nullptr, args, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        std::exit(1);
    }
    double ms = -1;
    while (ms < 0) {
        XEvent e;
        XNextEvent(dpy, &e);
        // Override-redirect windows, such as menus and tooltips, bypass the window manager and do
        // not end the wait.
        if (e.type == MapNotify && !e.xmap.override_redirect)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // first paint done
    const long kib = ResidentKiB(pid);
    kill(pid, SIGTERM);
    // Reaps the child, so the next program starts only after this one has exited.
    waitpid(pid, nullptr, 0);
    return {ms, kib};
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
    const int rounds = std::atoi(argv[1]);
    const int programs = argc - 2;
    std::vector<std::vector<Sample>> samples(static_cast<std::size_t>(programs));
    // Rounds form the outer loop, so a passing load on the machine is spread over the programs
    // instead of falling on one.
    for (int r = 0; r < rounds; ++r)
        for (int p = 0; p < programs; ++p) samples[static_cast<std::size_t>(p)].push_back(RunOnce(dpy, argv[p + 2]));
    for (int p = 0; p < programs; ++p) {
        auto& s = samples[static_cast<std::size_t>(p)];
        std::sort(s.begin(), s.end(), [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
        std::vector<long> mem;
        for (const auto& x : s) mem.push_back(x.kib);
        // Memory is sorted apart from the times, so the two medians may come from different runs.
        // With four rounds, index 2 picks the upper of the middle two.
        std::sort(mem.begin(), mem.end());
        std::printf("%-50s start-up median %7.1f ms   resident median %7ld KiB\n", argv[p + 2], s[s.size() / 2].ms,
                    mem[mem.size() / 2]);
    }
    XCloseDisplay(dpy);
    return 0;
}

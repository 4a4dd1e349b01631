// SPDX-License-Identifier: MIT
#include "Desktop.h"

#include "support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& argv, const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0 && std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.emplace_back(*e);
    env.push_back("DISPLAY=" + display);
    std::vector<char*> envp, args;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

ProcessResult On(const std::string& display, std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"env", "DISPLAY=" + display});
    return RunProcess(argv);
}

}  // namespace

VirtualDesktop::VirtualDesktop() {
    for (int n = 90 + getpid() % 50;; ++n) {
        if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
        display_ = ":" + std::to_string(n);
        break;
    }
    server_ = Spawn({"Xvfb", display_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, display_);
    for (int i = 0; i < 100; ++i) {
        if (On(display_, {"xdpyinfo"}).status == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("Xvfb did not start on " + display_);
}

VirtualDesktop::~VirtualDesktop() {
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

RunningProgram::RunningProgram(const VirtualDesktop& desktop, const std::string& path) : desktop_(desktop) {
    pid_ = Spawn({path}, desktop.Display());
    const auto found = On(desktop.Display(), {"timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Pigmento$"});
    if (found.status != 0) return;
    const std::string window = found.out.substr(0, found.out.find('\n'));
    // Wait for the first paint to settle before anything reads the screen.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto geometry = On(desktop.Display(), {"xdotool", "getwindowgeometry", "--shell", window});
    int x = -1, y = -1;
    for (std::size_t pos = 0; pos < geometry.out.size();) {
        const std::size_t nl = geometry.out.find('\n', pos);
        const std::string line = geometry.out.substr(pos, nl - pos);
        if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    x_ = x;
    y_ = y;
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int RunningProgram::WaitForExit(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
}

void RunningProgram::Do(const std::vector<std::string>& words) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), words.begin(), words.end());
    On(desktop_.Display(), argv);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void RunningProgram::ClickClient(int cx, int cy) const {
    Do({"mousemove", std::to_string(x_ + cx), std::to_string(y_ + cy), "click", "1"});
}

std::string RunningProgram::Clipboard() const {
    // The copy may still be on its way from a slow (sanitized) build: ask again for a while.
    for (int i = 0; i < 20; ++i) {
        const auto r = On(desktop_.Display(), {"timeout", "10", "xclip", "-o", "-selection", "clipboard"});
        if (r.status == 0 && !r.out.empty()) return r.out;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return {};
}

QImage RunningProgram::Screenshot(const std::string& savePath) const {
    const std::string path = savePath.empty() ? "/tmp/pigmento-e2e-" + std::to_string(getpid()) + ".png" : savePath;
    On(desktop_.Display(), {"import", "-window", "root", path});
    QImage shot(QString::fromStdString(path));
    if (savePath.empty()) std::remove(path.c_str());
    return shot;
}

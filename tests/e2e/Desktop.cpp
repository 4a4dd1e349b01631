// SPDX-License-Identifier: MIT
#include "Desktop.h"

#include "support/Process.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <thread>

// Starts a private X server, openbox if asked for, and the program under test, then drives them
// with command-line tools and parses what those print. Spawn launches lasting processes without
// waiting, while On runs one tool and returns its status and output. VirtualDesktop owns the
// server, the window manager and helper programs; RunningProgram keeps a reference to it, so the
// desktop has to outlive the program. Window ids are passed around as decimal strings, whatever
// form the tool printed.
extern char** environ;

namespace {

// Starts a program with DISPLAY set; with `ownGroup`, in a process group of its own, which
// Ends then ends with everything the program started.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display, bool ownGroup = false) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0 && std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0 &&
            std::string(*e).rfind("WAYLAND_DISPLAY=", 0) != 0)
            env.emplace_back(*e);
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
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

// Signals a child and waits until it is gone, so no zombie stays behind. The check matters because
// kill treats 0 and negative numbers as groups of processes, and -1 as every process it may
// signal.
void End(pid_t pid, int signal) {
    if (pid <= 0) return;
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
}

// Ends a process group started with Spawn(..., true): `signal` first, then, for whatever is left
// a second later (a window manager waiting for a child of its own), SIGKILL.
void EndGroup(pid_t pid, int signal) {
    if (pid <= 0) return;
    kill(-pid, signal);
    for (int i = 0; i < 20; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            kill(-pid, SIGKILL);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Setting the display through env for each call leaves the test's own environment alone, so
// several desktops can be used side by side.
ProcessResult On(const std::string& display, std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"env", "-u", "WAYLAND_DISPLAY", "DISPLAY=" + display});
    return RunProcess(argv);
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Tries " = " before ": ". From "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 1" it returns "1, 1, 20,
// 1"; with neither mark in the text it returns an empty string.
std::string AfterEquals(const std::string& out) {
    for (const char* mark : {" = ", ": "}) {
        const auto at = out.find(mark);
        if (at != std::string::npos) {
            std::string value = out.substr(at + std::strlen(mark));
            while (!value.empty() && value.back() == '\n') value.pop_back();
            return value;
        }
    }
    return {};
}

}  // namespace

const char* NameOf(WindowManager wm) {
    switch (wm) {
        case WindowManager::Openbox: return "openbox";
        case WindowManager::Xfwm4: return "xfwm4";
        case WindowManager::Icewm: return "icewm";
        case WindowManager::Fluxbox: return "fluxbox";
        case WindowManager::None: break;
    }
    return "none";
}

std::vector<long> NumbersIn(const std::string& text) {
    std::vector<long> numbers;
    const char* p = text.c_str();
    while (*p != '\0') {
        if (std::isdigit(static_cast<unsigned char>(*p)) != 0) {
            char* end = nullptr;
            // Base 0 reads 0x as hex but also a leading 0 as octal, so "010" gives 8. Parsing
            // starts on a digit, so at least one character is consumed and the loop moves on. A
            // minus sign is skipped as ordinary text.
            numbers.push_back(std::strtol(p, &end, 0));
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

VirtualDesktop::VirtualDesktop(WindowManager wm) {
    // The server picks a free display itself and names it on a pipe, so that test programs
    // running side by side never share one.
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe for Xvfb");
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, ":0");
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    while (poll(&ready, 1, 20000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb named no display");
    display_ = ":" + number;
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
        up = On(display_, {"xdpyinfo"}).status == 0;
        if (!up) Pause(100);
    }
    if (!up) throw std::runtime_error("Xvfb did not start on " + display_);
    if (wm == WindowManager::None) return;
    kind_ = wm;
    // Each window manager gets a home of its own, so that none reads or writes the user's
    // settings, and no session bus but its own.
    home_ = (std::filesystem::temp_directory_path() / ("pigmento-wm" + display_.substr(1))).string();
    std::filesystem::create_directories(home_);
    std::vector<std::string> command = {"env", "HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/.config", "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    switch (wm) {
        case WindowManager::Openbox: {
            // openbox's own settings but for its animation of minimising and restoring: while it
            // plays, openbox holds the pointer and a click is lost, so a test that clicks right
            // after a restore would depend on how long the machine takes to play it.
            command.insert(command.end(), {"openbox", "--sm-disable"});
            std::ifstream defaults("/etc/xdg/openbox/rc.xml");
            if (defaults) {
                std::string rc((std::istreambuf_iterator<char>(defaults)), std::istreambuf_iterator<char>());
                const std::string animated = "<animateIconify>yes</animateIconify>";
                if (const std::size_t at = rc.find(animated); at != std::string::npos) rc.replace(at, animated.size(), "<animateIconify>no</animateIconify>");
                std::ofstream(home_ + "/rc.xml") << rc;
                command.insert(command.end(), {"--config-file", home_ + "/rc.xml"});
            }
            break;
        }
        case WindowManager::Xfwm4:
            // xfwm4 reads its settings from the settings daemon, over a session bus of its own.
            command.insert(command.end(), {"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"});
            break;
        case WindowManager::Icewm:
            // icewm alone, with its task bar, as its session starts it, without the helpers.
            command.insert(command.end(), {"icewm", "--replace"});
            break;
        case WindowManager::Fluxbox:
            // Without a wallpaper: Debian's style sets one through a helper that puts up a
            // message window of its own where it cannot.
            std::filesystem::create_directories(home_ + "/.fluxbox");
            std::ofstream(home_ + "/.fluxbox/overlay") << "background: none\n";
            std::ofstream(home_ + "/.fluxbox/init") << "session.styleOverlay: " << home_ << "/.fluxbox/overlay\n";
            command.insert(command.end(), {"fluxbox", "-no-slit"});
            break;
        case WindowManager::None: break;
    }
    // The window manager is ready once it names its check window on the root. On a busy
    // machine it may take a while, or give up on its first start: it gets a second one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (wm_ > 0) EndGroup(wm_, SIGKILL);
        wm_ = Spawn(command, display_, true);
        for (int i = 0; i < 150; ++i) {
            if (On(display_, {"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") != std::string::npos) {
                // Some publish the check window before they manage the windows already there.
                Pause(300);
                return;
            }
            Pause(100);
        }
    }
    throw std::runtime_error(std::string(NameOf(wm)) + " did not start on " + display_);
}

VirtualDesktop::~VirtualDesktop() {
    for (pid_t pid : others_) End(pid, SIGKILL);
    EndGroup(wm_, SIGTERM);
    End(server_, SIGTERM);
    if (!home_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
}

pid_t VirtualDesktop::Start(const std::vector<std::string>& argv) {
    const pid_t pid = Spawn(argv, display_);
    others_.push_back(pid);
    return pid;
}

void VirtualDesktop::Stop(pid_t pid) {
    // Forgetting the pid keeps the destructor from signalling a number that the system may have
    // given to another process by then.
    others_.erase(std::remove(others_.begin(), others_.end(), pid), others_.end());
    End(pid, SIGKILL);
}

std::string VirtualDesktop::FindWindow(const std::string& title) const {
    // The title becomes part of a regular expression, so characters such as dots and brackets have
    // their special meaning. The timeout bounds --sync, which would otherwise wait for a match
    // without end.
    const auto found = On(display_, {"timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
    if (found.status != 0) return {};
    return found.out.substr(0, found.out.find('\n'));
}

std::vector<std::string> VirtualDesktop::Windows(const std::string& title) const {
    std::vector<std::string> ids;
    for (long id : NumbersIn(On(display_, {"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).out))
        ids.push_back(std::to_string(id));
    return ids;
}

QRect VirtualDesktop::ClientRect(const std::string& window) const {
    const auto r = On(display_, {"xwininfo", "-id", window});
    auto value = [&](const char* key) {
        const auto at = r.out.find(key);
        // A label missing from the output gives -1, so a window that could not be read has a
        // rectangle of -1 values.
        return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + std::strlen(key));
    };
    return {value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:")};
}

FrameExtents VirtualDesktop::Frame(const std::string& window) const {
    const auto n = NumbersIn(Property(window, "_NET_FRAME_EXTENTS"));
    // The order is left, right, top, bottom, as in FrameExtents. Without a window manager the
    // property is absent and the result is all zeros.
    if (n.size() != 4) return {};
    return {static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]), static_cast<int>(n[3])};
}

std::string VirtualDesktop::Property(const std::string& window, const std::string& name) const {
    // An empty window id asks for a property of the root window, where the window manager
    // publishes its lists.
    const auto r = window.empty() ? On(display_, {"xprop", "-root", name}) : On(display_, {"xprop", "-id", window, name});
    return r.out.find("not found") != std::string::npos || r.out.find("no such atom") != std::string::npos ? std::string{}
                                                                                                            : AfterEquals(r.out);
}

std::string VirtualDesktop::Xprop(const std::string& window, const std::string& name) const {
    return On(display_, {"xprop", "-id", window, name}).out;
}

bool VirtualDesktop::Viewable(const std::string& window) const {
    return On(display_, {"xwininfo", "-id", window}).out.find("IsViewable") != std::string::npos;
}

std::vector<std::string> VirtualDesktop::Stacking() const {
    // The server's own order of the root's children, bottom first. Under a window manager each
    // client window sits in a frame of its own, a child of the root: the clients are ordered by
    // their frames. (A window manager's _NET_CLIENT_LIST_STACKING need not follow its layers:
    // icewm's does not.)
    std::vector<std::string> ids;
    std::vector<long> clients;
    if (HasWindowManager()) clients = NumbersIn(Property({}, "_NET_CLIENT_LIST"));
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(c) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto topLevel = [&](xcb_window_t w) {
            for (int depth = 0; depth < 16; ++depth) {
                xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
                if (t == nullptr) return w;
                const xcb_window_t parent = t->parent;
                std::free(t);
                if (parent == root || parent == XCB_NONE) return w;
                w = parent;
            }
            return w;
        };
        std::map<xcb_window_t, std::vector<long>> framed;
        for (long client : clients) framed[topLevel(static_cast<xcb_window_t>(client))].push_back(client);
        if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
                const bool viewable = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(a);
                if (!viewable) continue;
                if (!HasWindowManager()) ids.push_back(std::to_string(children[i]));
                else if (const auto found = framed.find(children[i]); found != framed.end())
                    for (long client : found->second) ids.push_back(std::to_string(client));
            }
            std::free(tree);
        }
    }
    xcb_disconnect(c);
    return ids;
}

std::string VirtualDesktop::ActiveWindow() const {
    const auto n = NumbersIn(Property({}, "_NET_ACTIVE_WINDOW"));
    return n.empty() ? std::string{} : std::to_string(n[0]);
}

std::string VirtualDesktop::FocusWindow() const {
    const auto n = NumbersIn(On(display_, {"xdotool", "getwindowfocus"}).out);
    return n.empty() ? std::string{} : std::to_string(n[0]);
}

void VirtualDesktop::KeepAbove(const std::string& window) const {
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return;
    }
    auto intern = [&](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r != nullptr ? r->atom : XCB_NONE;
        std::free(r);
        return atom;
    };
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = static_cast<xcb_window_t>(std::stoul(window));
    e.type = intern("_NET_WM_STATE");
    e.data.data32[0] = 1;  // add
    e.data.data32[1] = intern("_NET_WM_STATE_ABOVE");
    e.data.data32[3] = 1;  // from a normal program
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
    // A round trip before the connection closes: the server may drop what a closing client
    // sent last, and the window manager never hears of the request.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    Pause(300);
}

RunningProgram::RunningProgram(VirtualDesktop& desktop, const std::string& path, const std::vector<std::string>& launcher)
    : desktop_(desktop) {
    std::vector<std::string> argv = launcher;
    argv.push_back(path);
    // A launcher such as env replaces itself with the program and keeps the process id. One that
    // started a child instead would leave pid_ naming the launcher.
    pid_ = Spawn(argv, desktop.Display());
    window_ = desktop.FindWindow("Pigmento");
    // An empty id makes Started() false. The process id is kept, so the destructor still ends a
    // program that never showed its window.
    if (window_.empty()) return;
    // Wait for the first paint (and the window manager's frame) to settle before anything reads the screen.
    Pause(1500);
    client_ = desktop.ClientRect(window_);
    frame_ = desktop.Frame(window_);
}

RunningProgram::~RunningProgram() { End(pid_, SIGKILL); }

bool RunningProgram::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // With WNOHANG the call returns 0 while the program runs. Once it has been reaped, pid_
    // becomes -1 so that the destructor signals nothing.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    return false;
}

// Looks about ten times a second. A program ended by a signal also gives -1, the same as running
// out of time.
int RunningProgram::WaitForExit(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        Pause(100);
    }
    return -1;
}

std::vector<std::string> RunningProgram::Windows() const {
    std::vector<std::string> ids;
    for (long id : NumbersIn(On(desktop_.Display(), {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)}).out))
        ids.push_back(std::to_string(id));
    return ids;
}

void RunningProgram::Do(const std::vector<std::string>& words) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), words.begin(), words.end());
    On(desktop_.Display(), argv);
    // Gives the program time to handle the input before the next step looks at the result.
    Pause(150);
}

void RunningProgram::ClickClient(int cx, int cy) const {
    // Uses the origin measured at start, so the main window must not have moved since; ClickInto
    // measures its window afresh.
    Do({"mousemove", std::to_string(X() + cx), std::to_string(Y() + cy), "click", "1"});
}

void RunningProgram::ClickInto(const std::string& window, QPoint at) const {
    const QRect r = desktop_.ClientRect(window);
    Do({"mousemove", std::to_string(r.x() + at.x()), std::to_string(r.y() + at.y()), "click", "1"});
}

void RunningProgram::DragClient(QPoint from, QPoint to) const {
    auto move = [&](QPoint p) { Do({"mousemove", std::to_string(X() + p.x()), std::to_string(Y() + p.y())}); };
    move(from);
    Do({"mousedown", "1"});
    // The steps between give the program several motion events while the button is down. From (0,
    // 0) to (40, 20) they are (10, 5), (20, 10), (30, 15) and (40, 20).
    for (int step = 1; step <= 4; ++step) move(from + (to - from) * step / 4);
    Do({"mouseup", "1"});
}

std::string RunningProgram::Clipboard() const {
    // The copy may still be on its way from a slow (sanitized) build: ask again for a while.
    for (int i = 0; i < 20; ++i) {
        const auto r = On(desktop_.Display(), {"timeout", "10", "xclip", "-o", "-selection", "clipboard"});
        // Empty text counts as not there yet, so an empty clipboard is only reported after all 20
        // tries.
        if (r.status == 0 && !r.out.empty()) return r.out;
        Pause(150);
    }
    return {};
}

QImage RunningProgram::Screenshot(const std::string& savePath) const {
    // The process id in the temporary name keeps test programs running in parallel apart. The
    // image is loaded into memory before that file is removed, while a path given by the caller is
    // kept.
    const std::string path = savePath.empty() ? "/tmp/pigmento-e2e-" + std::to_string(getpid()) + ".png" : savePath;
    On(desktop_.Display(), {"import", "-window", "root", path});
    QImage shot(QString::fromStdString(path));
    if (savePath.empty()) std::remove(path.c_str());
    return shot;
}

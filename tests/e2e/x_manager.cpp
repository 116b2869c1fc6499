#include "x_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>

#include "deadline.h"
#include "platform/x11/x_props.h"
#include "process.h"

namespace e2e {

const WindowManager& Openbox() {
    static const WindowManager openbox{"openbox", {"openbox", "--sm-disable"}, false};
    return openbox;
}

XManager::XManager(XServer& server, XWindows& windows, XInput& input)
    : server_(server), windows_(windows), input_(input), display_(server.Connection()) {}

XManager::~XManager() {
    // The manager leads its process group, with the session bus and whatever that started.
    KillGroup(pid_);
}

::testing::AssertionResult XManager::Start(const WindowManager& manager) {
    // A private home keeps a user's own settings out of the tests.
    std::string home = server_.MakeTempFolder();
    std::vector<std::string> argv = manager.command;
    argv[0] = OnPath(argv[0]);
    if (manager.busSession) {
        argv.insert(argv.begin(), {OnPath("dbus-run-session"), "--"});
    }
    pid_ = Spawn(argv,
                 EnvironmentWith({{"DISPLAY", server_.DisplayName()},
                                  {"HOME", home},
                                  {"XDG_CONFIG_HOME", home + "/config"},
                                  {"XDG_CACHE_HOME", home + "/cache"},
                                  {"XDG_DATA_HOME", home + "/data"}}),
                 home);
    ::testing::AssertionResult up =
        server_.WaitFor(manager.name + " to come up", [this] { return Up(); });
    if (up) {
        up = Settled();
    }
    return up;
}

::testing::AssertionResult XManager::KillWindowManager() {
    Window check = CheckWindowNamed(display_);
    KillGroup(pid_);
    pid_ = -1;
    return server_.WaitFor("the killed manager's check window to go",
                           [&] { return !windows_.Exists(check); });
}

Window XManager::PublishCheckWindow() {
    Window check = XCreateSimpleWindow(display_, server_.Root(), -1, -1, 1, 1, 0, 0, 0);
    Atom atom = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    unsigned long value = check;
    WriteLongs(display_, check, atom, XA_WINDOW, &value, 1);
    WriteLongs(display_, server_.Root(), atom, XA_WINDOW, &value, 1);
    XSync(display_, False);
    return check;
}

Window XManager::CheckWindow() {
    return CheckWindowNamed(display_);
}

bool XManager::Up() {
    return WindowManagerRunning(display_);
}

// A manager may publish itself before it takes windows on and carries out their requests: a map
// or full-screen request made in that moment may be dropped, and a program started then never
// reaches full screen. So a probe window must be taken on (WM_STATE) and put into full
// screen and back, each request repeated until it holds, before the manager counts as started.
::testing::AssertionResult XManager::Settled() {
    XSetWindowAttributes attributes;
    attributes.background_pixel = 0;
    Window probe = XCreateWindow(display_, server_.Root(), 10, 10, 200, 150, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWBackPixel, &attributes);
    XStoreName(display_, probe, "probe");
    Atom wmState = XInternAtom(display_, "WM_STATE", False);
    // Makes request until done holds, repeating it every quarter of a second.
    auto until = [&](const std::string& what, const std::function<void()>& request,
                     const std::function<bool()>& done) {
        auto last = Clock::now() - std::chrono::seconds(1);
        return server_.WaitFor(what, [&] {
            if (done()) {
                return true;
            }
            if (SecondsSince(last) >= 0.25) {
                request();
                last = Clock::now();
            }
            return false;
        });
    };
    ::testing::AssertionResult settled = until(
        "the window manager to take a window on",
        [&] {
            XUnmapWindow(display_, probe);
            XMapWindow(display_, probe);
        },
        [&] { return HasProperty(display_, probe, wmState) && windows_.IsMapped(probe); });
    if (settled) {
        settled = until(
            "the window manager to carry out full screen",
            [&] { input_.RequestFullScreen(probe, true); },
            [&] { return windows_.Geometry(probe) == server_.Screen(); });
    }
    if (settled) {
        settled = until(
            "the window manager to leave full screen",
            [&] { input_.RequestFullScreen(probe, false); },
            [&] { return windows_.Geometry(probe) != server_.Screen(); });
    }
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return settled;
}

}  // namespace e2e

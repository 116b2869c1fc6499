// The window manager on a test's X server: started in a private home and counted as up only
// once it carries out requests, killed as a crash would, or faked by a bare check window. The
// manager, with whatever it started, is killed when this goes out of scope.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "x_input.h"
#include "x_server.h"
#include "x_windows.h"

namespace e2e {

// A window manager a session can run: a name for messages, and its command line (the program
// first, looked up on PATH). Desktop managers want a session bus; busSession starts one for it.
struct WindowManager {
    std::string name;
    std::vector<std::string> command;
    bool busSession = false;
};

// openbox, the manager of most tests.
const WindowManager& Openbox();

class XManager {
public:
    XManager(XServer& server, XWindows& windows, XInput& input);
    ~XManager();
    XManager(const XManager&) = delete;
    XManager& operator=(const XManager&) = delete;

    // Starts manager and waits until it has settled.
    ::testing::AssertionResult Start(const WindowManager& manager);
    bool HasWindowManager() const { return pid_ > 0; }
    // Kills the window manager as a crash would, and waits until its check window is gone; the
    // root goes on naming it.
    ::testing::AssertionResult KillWindowManager();
    // A window named on the root as a manager's check window, naming itself, with nothing
    // behind it: the start of a manager that may die at any moment.
    Window PublishCheckWindow();
    // The check window the root names; kNoWindow when it names none.
    Window CheckWindow();

private:
    bool Up();
    ::testing::AssertionResult Settled();

    XServer& server_;
    XWindows& windows_;
    XInput& input_;
    Display* display_;
    pid_t pid_ = -1;
};

}  // namespace e2e

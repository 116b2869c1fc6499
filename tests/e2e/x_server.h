// A private X server for the end-to-end tests: Xvfb on a display it picks itself (-displayfd),
// this process's connection to it, its screen, and the waits every part of the harness polls
// with. Every wait polls against a deadline; nothing sleeps a fixed time. The server is stopped
// and its temporary folders removed when it goes out of scope.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "rect.h"

// Xlib's macros (None, Bool, Status) collide with GoogleTest's names, so the tests see X
// through these two names only.
typedef struct _XDisplay Display;

namespace e2e {

// An X window id; kNoWindow is X's None.
using Window = unsigned long;
constexpr Window kNoWindow = 0;
// The focus value of a server whose keyboard follows the pointer.
constexpr Window kPointerRoot = 1;

// Seconds allowed for the slowest expected change (a program starting, a window manager
// adopting a window). Generous, because a loaded machine (a sanitizer build, a software renderer,
// other jobs) can take many seconds for a start; the waits return as soon as the change is seen.
constexpr double kDefaultDeadline = 30.0;

class XServer {
public:
    XServer(int screenWidth, int screenHeight);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // False when the server (or what was started on it) did not come up; Failure() says why.
    bool Ready() const { return display_ != nullptr && failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    const std::string& DisplayName() const { return displayName_; }
    Display* Connection() const { return display_; }
    Window Root() const;
    int ScreenWidth() const;
    int ScreenHeight() const;
    Rect Screen() const { return {0, 0, ScreenWidth(), ScreenHeight()}; }

    // Polls condition (after an XSync) every few milliseconds until it holds or the deadline
    // passes; what describes the condition in the failure message.
    ::testing::AssertionResult WaitFor(const std::string& what,
                                       const std::function<bool()>& condition,
                                       double seconds = kDefaultDeadline);

    // Sets the server's resources (RESOURCE_MANAGER on the root), as a desktop's settings do:
    // lines such as "Xft.dpi:\t192".
    void SetResources(const std::string& resources);

    // A folder removed with the server, for launched programs.
    std::string MakeTempFolder();

protected:
    // What was started on the server did not come up: Ready() is false from now on.
    void Fail(const std::string& why);

private:
    void StartServer();

    int screenWidth_;
    int screenHeight_;
    std::string failure_;
    std::string displayName_;
    Display* display_ = nullptr;
    pid_t serverPid_ = -1;
    std::string folder_;
    std::vector<std::string> tempFolders_;
};

}  // namespace e2e

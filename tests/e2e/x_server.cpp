/*
 * Starts Xvfb as a child process, learns its display number through a pipe and opens the one
 * connection that the harness classes share. Setup runs in the constructor and stops at the first
 * failure, whose text in failure_ keeps Ready() false. WaitFor then drives the tests by repeating
 * a round trip to the server and a check. The destructor closes the connection, stops the server
 * and removes the folders, in that order.
 */
#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "deadline.h"
#include "process.h"

namespace e2e {

namespace {

namespace fs = std::filesystem;

// Windows come and go under the tests' feet; a query on a vanished one must not end the test
// process the way Xlib's default handler does.
int IgnoreXError(Display*, XErrorEvent*) {
    // Xlib ignores this value; the caller learns of the failure from the zero result of its own
    // query.
    return 0;
}

}  // namespace

XServer::XServer(int screenWidth, int screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {
    // The handler belongs to the whole process, not to one connection, so it also covers displays
    // opened elsewhere.
    XSetErrorHandler(IgnoreXError);
    char pattern[] = "/tmp/pen-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        failure_ = "cannot make a temporary folder";
        return;
    }
    folder_ = pattern;
    StartServer();
}

XServer::~XServer() {
    if (display_ != nullptr) {
        // Closed while the server still runs: Xlib treats a lost connection as fatal and would
        // exit the process.
        XCloseDisplay(display_);
    }
    StopProcess(serverPid_);
    std::error_code error;
    for (const std::string& temp : tempFolders_) {
        // The error_code overload reports failures without throwing a filesystem error out of the
        // destructor.
        fs::remove_all(temp, error);
    }
    if (!folder_.empty()) {
        fs::remove_all(folder_, error);
    }
}

void XServer::Fail(const std::string& why) {
    failure_ = why;
}

void XServer::StartServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = "cannot make a pipe";
        return;
    }
    // The server writes the display number it chose to the pipe once it accepts clients.
    std::string screen = std::to_string(screenWidth_) + "x" + std::to_string(screenHeight_) + "x24";
    std::vector<std::string> argv = {OnPath("Xvfb"), "-displayfd", std::to_string(fds[1]),
                                     "-noreset",     "-nolisten",  "tcp",
                                     "-screen",      "0",          screen};
    serverPid_ = Spawn(argv, EnvironmentWith({}), "", "", "", fds[1]);
    // With this copy of the write end closed, a server that dies early gives end of file at once,
    // not a wait until the deadline.
    close(fds[1]);
    std::string number;
    auto start = Clock::now();
    while (SecondsSince(start) < kDefaultDeadline) {
        pollfd fd{fds[0], POLLIN, 0};
        // Waits at most 100 ms at a time so that the deadline is checked even when the server
        // stays silent. Bytes are gathered up to the newline: "99\n" becomes the display ":99".
        if (poll(&fd, 1, 100) > 0) {
            char c = 0;
            ssize_t got = read(fds[0], &c, 1);
            if (got <= 0 || c == '\n') {
                break;
            }
            number.push_back(c);
        }
    }
    close(fds[0]);
    if (number.empty()) {
        failure_ = "Xvfb did not report a display";
        return;
    }
    displayName_ = ":" + number;
    display_ = XOpenDisplay(displayName_.c_str());
    if (display_ == nullptr) {
        failure_ = "cannot connect to " + displayName_;
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
        // The connection stays open here, but the failure text alone makes Ready() false; the
        // destructor still closes it.
        failure_ = "the server has no XTEST";
        return;
    }
}

Window XServer::Root() const {
    return DefaultRootWindow(display_);
}

int XServer::ScreenWidth() const {
    return DisplayWidth(display_, DefaultScreen(display_));
}

int XServer::ScreenHeight() const {
    return DisplayHeight(display_, DefaultScreen(display_));
}

std::string XServer::MakeTempFolder() {
    std::string pattern = folder_ + "/XXXXXX";
    // mkdtemp writes the chosen name into its argument, so it needs a writable, terminated copy.
    // If it fails, the caller gets the shared folder_, which is removed at the end too.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        return folder_;
    }
    tempFolders_.push_back(buffer.data());
    return buffer.data();
}

::testing::AssertionResult XServer::WaitFor(const std::string& what,
                                            const std::function<bool()>& condition,
                                            double seconds) {
    auto start = Clock::now();
    while (true) {
        // The round trip has the server carry out what was sent so far and brings its events in;
        // False leaves them queued for XWindows::Destroyed. The condition is tested before the
        // clock, so it is tried once even with zero seconds.
        XSync(display_, False);
        if (condition()) {
            return ::testing::AssertionSuccess();
        }
        if (SecondsSince(start) >= seconds) {
            return ::testing::AssertionFailure()
                   << "timed out after " << seconds << " s waiting for " << what;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

void XServer::SetResources(const std::string& resources) {
    XChangeProperty(display_, Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    // Ensures the property is in place before a program started next reads it.
    XSync(display_, False);
}

}  // namespace e2e

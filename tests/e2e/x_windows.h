// The windows on a test's X server: finding a program's windows, reading their properties and
// geometry, and following their destruction.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "rect.h"
#include "x_server.h"

namespace e2e {

// One picture of a window's icon: ARGB pixels, top row first.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

class XWindows {
public:
    explicit XWindows(XServer& server);

    // The top-level windows (not transient, input-output) of the client process pid.
    std::vector<Window> TopLevelsOf(pid_t pid);
    // The first of them; kNoWindow while the program has none.
    Window MainWindowOf(pid_t pid);
    // Waits until pid has a main window that is mapped and returns it (kNoWindow on timeout).
    Window WaitForMainWindow(pid_t pid, double seconds = kDefaultDeadline);
    // Top-level windows of any client whose WM_NAME is name.
    std::vector<Window> TopLevelsNamed(const std::string& name);
    // Descendant of window with WM_NAME name; kNoWindow if there is none.
    Window ChildNamed(Window window, const std::string& name);
    std::string Name(Window window);
    // A property of 8-bit text (a STRING or UTF8_STRING); empty when the window has none.
    std::string Text(Window window, const std::string& property);
    // WM_CLASS as instance and class; empty when the window has none.
    std::vector<std::string> ClassOf(Window window);
    // The pictures of _NET_WM_ICON in their order; a picture cut short ends the list.
    std::vector<WindowIcon> IconsOf(Window window);
    // The first item of the CARDINAL property named property; false when it is missing.
    bool Cardinal(Window window, const std::string& property, unsigned long* value);
    Window TransientFor(Window window);
    pid_t PidOf(Window window);
    bool IsMapped(Window window);
    bool Exists(Window window);
    // The window's inside (without border) in root coordinates; a zero rect if it is gone.
    Rect Geometry(Window window);
    // The outermost ancestor below the root (the manager's frame, or the window itself).
    Rect FrameGeometry(Window window);
    Window FocusedWindow();
    // Follows window until it is destroyed. A window made later may get a destroyed one's id,
    // so waiting for the id to vanish is not enough.
    void WatchDestruction(Window window);
    bool Destroyed(Window window);

private:
    std::vector<Window> TopLevels();
    void CollectWindows(Window window, int depth, std::vector<Window>* out);

    XServer& server_;
    Display* display_;
    std::set<Window> destroyed_;
};

}  // namespace e2e

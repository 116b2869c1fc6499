#include "platform/window_manager.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/x11/x_props.h"

namespace {

// The display GLUT opens: its -display option, else DISPLAY (nullptr).
const char* gGlutDisplayName = nullptr;
// The command line as the process received it, for a fresh start.
std::vector<char*> gCommandLine;
XErrorHandler gHandlerBeforeGlut = nullptr;

enum class Check { Absent, Live, Cleared };
// What the root's check was just before GLUT started.
Check gCheckBeforeGlut = Check::Absent;

// Removes the root's check property when the window it names is gone. The server is held for
// the check and the removal, so that a manager starting meanwhile keeps its own, live check.
Check ClearStaleCheck(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) {
        // GLUT reports a display it cannot open in its own words.
        return Check::Absent;
    }
    Check found = Check::Absent;
    Window named = CheckWindowNamed(display);
    if (named != None) {
        found = Check::Live;
        if (!WindowExists(display, named)) {
            XGrabServer(display);
            named = CheckWindowNamed(display);
            if (named != None && !WindowExists(display, named)) {
                XDeleteProperty(display, DefaultRootWindow(display),
                                XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False));
                found = Check::Cleared;
            }
            XUngrabServer(display);
        }
    }
    XCloseDisplay(display);
    return found;
}

// GLUT's start reads the check window the root names; when that window has gone since the look
// before GLUT started, GLUT's own error ends the process once this handler returns. Nothing of
// the program exists yet, so it starts again, with the stale check cleared. A new start takes
// a manager that published its check and died since, so this cannot go round for ever.
int OnErrorInGlutStart(Display* display, XErrorEvent* error) {
    if (gCheckBeforeGlut == Check::Live && error->error_code == BadWindow &&
        error->request_code == X_GetProperty &&
        ClearStaleCheck(gGlutDisplayName) == Check::Cleared) {
        fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
        execv("/proc/self/exe", gCommandLine.data());
    }
    return gHandlerBeforeGlut != nullptr ? gHandlerBeforeGlut(display, error) : 0;
}

// glutCreateWindow queues a configure event of its own for the size it asked for, so that the
// reshape callback runs even where nothing else would send one. It is the only such event that
// never came from the server, which numbers each of its events.
Bool IsGlutsOwnConfigure(Display*, XEvent* event, XPointer window) {
    return event->type == ConfigureNotify && event->xany.serial == 0 &&
           event->xany.send_event == False &&
           event->xconfigure.window == reinterpret_cast<Window>(window);
}

}  // namespace

void PrepareGlutStart(int argc, char** argv) {
    gCommandLine.assign(argv, argv + argc);
    gCommandLine.push_back(nullptr);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) gGlutDisplayName = argv[i + 1];
    }
    gCheckBeforeGlut = ClearStaleCheck(gGlutDisplayName);
    gHandlerBeforeGlut = XSetErrorHandler(OnErrorInGlutStart);
}

void GlutStarted() {
    XSetErrorHandler(gHandlerBeforeGlut);
}

bool WindowManagerDoesFullScreen() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) return false;
    // The same test GLUT makes before it asks the manager rather than resizing by hand.
    return WindowManagerSupports(display,
                                 {XInternAtom(display, "_NET_WM_STATE", False),
                                  XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)});
}

void CoverScreenByHand() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) return;
    // Moved and resized in one request: GLUT's own fallback moves the window by minus its
    // offset, and a second request would bring a frame at each place.
    const int screen = DefaultScreen(display);
    XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
                      static_cast<unsigned>(DisplayHeight(display, screen)));
    // At start-up GLUT's own event still gives the created size. Left so, the first frames would
    // be drawn at that size for a window that no longer has it, and again at the screen's; it
    // is given the window's geometry instead, as the server has it once the request is carried
    // out (a manager that leaves full screen to the program may not have granted it yet).
    XEvent own;
    if (XCheckIfEvent(display, &own, IsGlutsOwnConfigure, reinterpret_cast<XPointer>(window))) {
        Geometry now;
        if (ReadGeometry(display, window, &now)) {
            own.xconfigure.x = now.x;
            own.xconfigure.y = now.y;
            own.xconfigure.width = static_cast<int>(now.width);
            own.xconfigure.height = static_cast<int>(now.height);
        }
        XPutBackEvent(display, &own);
    }
    XFlush(display);
}

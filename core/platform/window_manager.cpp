#include "platform/window_manager.h"

#include <GL/glx.h>

#include "platform/x_props.h"

bool WindowManagerDoesFullScreen() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return false;
    }
    // The same test GLUT makes before it asks the manager rather than resizing by hand.
    return WindowManagerSupports(display, XInternAtom(display, "_NET_WM_STATE", False)) &&
           WindowManagerSupports(display, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}

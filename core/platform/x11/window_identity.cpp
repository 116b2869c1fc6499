#include "platform/window_identity.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "platform/x11/identity.h"
#include "platform/x11/x_props.h"

namespace {

// The window shown with the identity already on it, once it is.
Window gShownWithIdentity = None;
// Whether the window has been announced; later maps are none of this file's business.
bool gAnnounced = false;

// The two seconds WaitUntilLetGo gives a manager, as checks this far apart.
constexpr int kLetGoChecks = 200;
constexpr useconds_t kLetGoCheckMicroseconds = 10000;

void PutIdentity(Display* display, Window window) {
    XClassHint hint;
    hint.res_name = const_cast<char*>(kWindowIdentity.instance);
    hint.res_class = const_cast<char*>(kWindowIdentity.className);
    XSetClassHint(display, window, &hint);
    WriteLongs(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL,
               kWindowIdentity.icon, kWindowIdentity.iconLength);
}

// A withdrawn window may be shown again once the manager has let it go: WM_STATE gone or
// Withdrawn, and the window back on the root. Shown sooner, it races the manager: one that
// finishes letting go after the new map leaves the window unmanaged, never full screen. Without a
// manager it is let go at once; a manager gets about two seconds.
void WaitUntilLetGo(Display* display, Window window) {
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    for (int check = 0; check < kLetGoChecks; ++check) {
        XSync(display, False);
        std::vector<unsigned long> state;
        bool held = ReadLongs(display, window, wmState, wmState, &state, 1) && !state.empty() &&
                    state[0] != WithdrawnState;
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        bool onRoot =
            XQueryTree(display, window, &root, &parent, &children, &count) && parent == root;
        if (children != nullptr) XFree(children);
        if (!held && onRoot) return;
        usleep(kLetGoCheckMicroseconds);
    }
}

}  // namespace

// GLUT shows its window from inside glutCreateWindow, before the program can name it, and a
// window manager reads WM_CLASS only when it takes a window on. So the program's first map, which
// is GLUT's of the program window (nothing else in the process makes windows before it), comes
// through here and puts the identity on the window first, in the same stream of requests: the
// manager finds it there from the start. The program defines the function, so GLUT's call reaches
// it before Xlib's.
extern "C" int XMapWindow(Display* display, Window window) {
    static const auto xlibMapWindow =
        reinterpret_cast<decltype(&XMapWindow)>(dlsym(RTLD_NEXT, "XMapWindow"));
    if (!gAnnounced && gShownWithIdentity == None) {
        PutIdentity(display, window);
        gShownWithIdentity = window;
    }
    return xlibMapWindow(display, window);
}

void AnnounceWindow() {
    gAnnounced = true;
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None || window == gShownWithIdentity) return;
    // Shown some other way: the manager may have taken the window on before the identity
    // reached the server. Withdrawing the window and showing it again makes the manager take it
    // on afresh, with the identity in place; without a manager it is a plain unmap and map.
    PutIdentity(display, window);
    XWithdrawWindow(display, window, DefaultScreen(display));
    WaitUntilLetGo(display, window);
    XMapWindow(display, window);
    XFlush(display);
}

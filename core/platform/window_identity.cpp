#include "platform/window_identity.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "platform/x_props.h"

void AnnounceWindow() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) return;
    XClassHint hint;
    hint.res_name = const_cast<char*>(kWindowIdentity.instance);
    hint.res_class = const_cast<char*>(kWindowIdentity.className);
    XSetClassHint(display, window, &hint);
    WriteLongs(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL,
               kWindowIdentity.icon, kWindowIdentity.iconLength);
    // GLUT has already asked for the window to be shown, and a window manager reads WM_CLASS
    // only when it takes a window on, which may have happened before the lines above reached
    // the server. Withdrawing the window and showing it again makes the manager take it on
    // afresh, after the properties are in place; without a manager it is a plain unmap and map.
    XWithdrawWindow(display, window, DefaultScreen(display));
    XMapWindow(display, window);
    XFlush(display);
}

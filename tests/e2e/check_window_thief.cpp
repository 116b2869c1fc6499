// Loaded into a program (LD_PRELOAD), takes the window manager's check window away while the
// program reads it, as a manager dying at that very moment would: the Nth read of that property
// from a window other than the root (N in PEN_TAKE_CHECK_AT) finds the window destroyed.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>

extern "C" int XGetWindowProperty(Display* display, Window window, Atom property, long offset,
                                  long length, Bool remove, Atom type, Atom* actualType,
                                  int* actualFormat, unsigned long* count, unsigned long* after,
                                  unsigned char** data) {
    static const auto real =
        reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(RTLD_NEXT, "XGetWindowProperty"));
    static int reads = 0;
    const char* at = std::getenv("PEN_TAKE_CHECK_AT");
    if (at != nullptr && window != DefaultRootWindow(display) &&
        property == XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True) &&
        ++reads == std::atoi(at)) {
        Display* other = XOpenDisplay(DisplayString(display));
        if (other != nullptr) {
            XDestroyWindow(other, window);
            XCloseDisplay(other);
        }
    }
    return real(display, window, property, offset, length, remove, type, actualType, actualFormat,
                count, after, data);
}

/*
 * Wraps Xlib property, geometry and window-tree requests so that callers get plain success or
 * failure values. ReadLongs is the base of the property readers: ReadCardinal, CheckWindowNamed
 * and the window manager checks build on it. XErrorTrap swaps the process-wide error handler and
 * keeps its state in file globals, which is why traps must not nest or overlap. WindowExists and
 * WindowManagerRunning set a trap themselves; around the other requests, errors go to whatever
 * handler is in place, so a caller reading a window that may vanish sets its own.
 */
#include "platform/x11/x_props.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>

namespace {

// An Xlib error handler gets no user pointer, so the live trap passes its display, the handler it
// replaced and the result through these globals.
Display* gTrappedDisplay = nullptr;
XErrorHandler gUntrappedHandler = nullptr;
bool gTrappedError = false;

int TrapError(Display* display, XErrorEvent* error) {
    if (display != gTrappedDisplay) {
        return gUntrappedHandler != nullptr ? gUntrappedHandler(display, error) : 0;
    }
    gTrappedError = true;
    return 0;
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
    // Errors of requests made before the trap belong to the handler in place.
    XSync(display_, False);
    gTrappedDisplay = display_;
    gTrappedError = false;
    previous_ = XSetErrorHandler(TrapError);
    gUntrappedHandler = previous_;
}

XErrorTrap::~XErrorTrap() {
    // Errors arrive asynchronously; without this round trip, one from a trapped request could
    // reach the restored handler.
    XSync(display_, False);
    XSetErrorHandler(previous_);
    gTrappedDisplay = nullptr;
    gUntrappedHandler = nullptr;
}

bool XErrorTrap::Caught() {
    XSync(display_, False);
    return gTrappedError;
}

bool WindowExists(Display* display, Window window) {
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    // The attributes call comes first so that Caught covers its error.
    return XGetWindowAttributes(display, window, &attributes) != 0 && !trap.Caught();
}

bool ReadGeometry(Display* display, Drawable drawable, Geometry* geometry) {
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!XGetGeometry(display, drawable, &root, &x, &y, &width, &height, &border, &depth)) {
        return false;
    }
    *geometry = Geometry{x, y, width, height};
    return true;
}

bool HasProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A length of 0 fetches no items, just the type, which stays None when the property is
    // missing.
    int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type,
                                    &format, &count, &after, &data);
    if (data != nullptr) XFree(data);
    return status == Success && type != None;
}

bool ReadLongs(Display* display, Window window, Atom property, Atom type,
               std::vector<unsigned long>* values, long maxItems) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType,
                           &format, &count, &after, &data) != Success) {
        return false;
    }
    // On a type mismatch Xlib still returns Success, but reports the actual type and no items. An
    // empty property of the right type counts as found, so callers check the size too.
    bool found = actualType == type && format == 32;
    if (found) {
        // Xlib hands 32-bit items over as longs, whatever the size of a long, sign-extended
        // where a long is wider: an icon's opaque pixels, or the all-desktops 0xFFFFFFFF,
        // would read as huge numbers.
        auto* items = reinterpret_cast<unsigned long*>(data);
        values->clear();
        for (unsigned long i = 0; i < count; ++i) {
            values->push_back(items[i] & 0xFFFFFFFFul);
        }
    }
    if (data != nullptr) XFree(data);
    return found;
}

void WriteLongs(Display* display, Window window, Atom property, Atom type,
                const unsigned long* values, unsigned long count) {
    // Format 32 makes Xlib read an array of longs, even where a long has 64 bits.
    XChangeProperty(display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), static_cast<int>(count));
}

bool ReadCardinal(Display* display, Window window, Atom property, unsigned long* value) {
    std::vector<unsigned long> items;
    // At most one item is requested, so a longer property passes with its first item and an empty
    // one fails.
    if (!ReadLongs(display, window, property, XA_CARDINAL, &items, 1) || items.size() != 1) {
        return false;
    }
    *value = items[0];
    return true;
}

Window CheckWindowNamed(Display* display) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    std::vector<unsigned long> rootValue;
    if (!ReadLongs(display, DefaultRootWindow(display), check, XA_WINDOW, &rootValue, 1) ||
        rootValue.size() != 1) {
        return None;
    }
    return rootValue[0];
}

bool WindowManagerRunning(Display* display) {
    Window named = CheckWindowNamed(display);
    if (named == None) return false;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    std::vector<unsigned long> selfValue;
    // The root cannot vanish but the named window can, so the trap starts just before that window
    // is read.
    XErrorTrap trap(display);
    return ReadLongs(display, named, check, XA_WINDOW, &selfValue, 1) && !trap.Caught() &&
           selfValue.size() == 1 && selfValue[0] == named;
}

bool WindowManagerSupports(Display* display, std::initializer_list<Atom> wanted) {
    // This comes first because a dead manager can leave its list on the root.
    if (!WindowManagerRunning(display)) return false;
    Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    std::vector<unsigned long> hints;
    // Managers list a few hundred conventions at most.
    if (!ReadLongs(display, DefaultRootWindow(display), supported, XA_ATOM, &hints, 4096)) {
        return false;
    }
    // An empty wanted list yields true once a list has been read.
    return std::all_of(wanted.begin(), wanted.end(), [&](Atom hint) {
        return std::find(hints.begin(), hints.end(), hint) != hints.end();
    });
}

Window TopLevelOf(Display* display, Window window, bool managed) {
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    Window root = DefaultRootWindow(display);
    Window current = window;
    // Climbs parent by parent: for a child of client C inside frame F, the child has no WM_STATE,
    // C has it, and C is returned before F is reached.
    while (current != None && current != root) {
        if (HasProperty(display, current, wmState)) return current;
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int childCount = 0;
        if (!XQueryTree(display, current, &rootReturn, &parent, &children, &childCount)) {
            return None;
        }
        if (children != nullptr) XFree(children);
        // No window on the path had WM_STATE. With a manager, current may be its frame, so the
        // starting window is returned instead.
        if (parent == root) return managed ? window : current;
        current = parent;
    }
    return None;
}

bool IsOwnWindow(Display* display, Window topLevel, Window mainTopLevel) {
    // Tested first, or None would match a mainTopLevel that is also None.
    if (topLevel == None) return false;
    if (topLevel == mainTopLevel) return true;
    Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    unsigned long pid = 0;
    return ReadCardinal(display, topLevel, netWmPid, &pid) &&
           pid == static_cast<unsigned long>(getpid());
}

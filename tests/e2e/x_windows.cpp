/*
 * Answers questions about windows by asking the server afresh each time, since other clients may
 * change or destroy them between two calls. CollectWindows walks the tree, TopLevels filters that
 * walk down to client windows, and the searches by process or name filter further. A window that
 * vanishes midway yields an empty value or is skipped, which relies on an X error handler that
 * returns, as XServer installs. Only destruction is remembered: WatchDestruction must come first,
 * then Destroyed reads the events.
 */
#include "x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include "platform/x11/x_props.h"

namespace e2e {

// Copies the connection pointer now, so the server must be fully constructed before this object.
XWindows::XWindows(XServer& server) : server_(server), display_(server.Connection()) {}

// Appends the descendants but not window itself, each parent ahead of its own children, siblings
// from the bottom of the stack up. A window that is gone adds nothing.
void XWindows::CollectWindows(Window window, int depth, std::vector<Window>* out) {
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) {
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        out->push_back(children[i]);
        // Client windows sit below a manager's frames; a few levels reach every one of them.
        if (depth < 4) {
            // The call at depth 0 adds the children, the one at depth 4 adds the fifth level and
            // goes no deeper.
            CollectWindows(children[i], depth + 1, out);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
}

// The server itself names the process behind the window's connection, so the program need not set
// a pid property. Gives -1 when no pid is known.
pid_t XWindows::PidOf(Window window) {
    XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    pid_t pid = -1;
    if (XResQueryClientIds(display_, 1, &spec, &count, &values) == Success) {
        for (long i = 0; i < count; ++i) {
            pid_t found = XResGetClientPid(&values[i]);
            if (found > 0) {
                pid = found;
            }
        }
        XResClientIdsDestroy(count, values);
    }
    return pid;
}

// Client top-level windows: children of the root without a window manager, the windows it
// marked with WM_STATE inside its frames with one.
std::vector<Window> XWindows::TopLevels() {
    Atom wmState = XInternAtom(display_, "WM_STATE", False);
    std::vector<Window> all;
    CollectWindows(server_.Root(), 0, &all);
    std::vector<Window> result;
    for (Window window : all) {
        XWindowAttributes attributes;
        // Leaves out windows gone since the walk, input-only ones, and override-redirect ones such
        // as menus, which managers do not handle.
        if (!XGetWindowAttributes(display_, window, &attributes) ||
            attributes.c_class != InputOutput || attributes.override_redirect) {
            continue;
        }
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        // Asked only for the parent; the list of children comes along and has to be freed.
        if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) {
            continue;
        }
        if (children != nullptr) {
            XFree(children);
        }
        // A manager's frame can pass as a child of the root, but it belongs to the manager's
        // process, so TopLevelsOf drops it for a program's pid.
        if (parent == server_.Root() || HasProperty(display_, window, wmState)) {
            result.push_back(window);
        }
    }
    return result;
}

std::vector<Window> XWindows::TopLevelsOf(pid_t pid) {
    std::vector<Window> result;
    for (Window window : TopLevels()) {
        if (TransientFor(window) == None && PidOf(window) == pid) {
            result.push_back(window);
        }
    }
    return result;
}

Window XWindows::MainWindowOf(pid_t pid) {
    std::vector<Window> windows = TopLevelsOf(pid);
    // The first in the walk's order, so among siblings the lowest in the stack, not the newest or
    // the focused one.
    return windows.empty() ? None : windows.front();
}

Window XWindows::WaitForMainWindow(pid_t pid, double seconds) {
    Window found = None;
    // Once seen mapped it is the window, even if the program unmaps it for a moment right after
    // (to have a manager take it on afresh).
    bool mapped = server_.WaitFor(
        "the program's window to be mapped",
        [&] {
            found = MainWindowOf(pid);
            return found != None && IsMapped(found);
        },
        seconds);
    // On a timeout found may hold a window that never became viewable, so it is not returned.
    return mapped ? found : None;
}

std::vector<Window> XWindows::TopLevelsNamed(const std::string& name) {
    std::vector<Window> result;
    for (Window window : TopLevels()) {
        // Name gives an empty string for a window without WM_NAME, so an empty name matches the
        // unnamed ones.
        if (Name(window) == name) {
            result.push_back(window);
        }
    }
    return result;
}

Window XWindows::ChildNamed(Window window, const std::string& name) {
    std::vector<Window> all;
    CollectWindows(window, 0, &all);
    // Takes the first match, so an ancestor wins over a descendant of the same name. Only the five
    // levels that CollectWindows reaches are searched.
    for (Window child : all) {
        if (Name(child) == name) {
            return child;
        }
    }
    return None;
}

std::string XWindows::Name(Window window) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(display_, window, &name) && name != nullptr) {
        result = name;
        XFree(name);
    }
    return result;
}

std::string XWindows::Text(Window window, const std::string& property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string result;
    // The length counts 32-bit units: 1024 of them read at most 4096 bytes, and longer text is cut
    // there. A missing property also returns Success, but with format 0, which the check below
    // turns into an empty result.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property.c_str(), False), 0,
                           1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        format == 8 && data != nullptr) {
        result.assign(reinterpret_cast<char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    return result;
}

std::vector<std::string> XWindows::ClassOf(Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display_, window, &hint)) {
        return {};
    }
    std::vector<std::string> result = {hint.res_name ? hint.res_name : "",
                                       hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

std::vector<WindowIcon> XWindows::IconsOf(Window window) {
    std::vector<unsigned long> items;
    ReadLongs(display_, window, XInternAtom(display_, "_NET_WM_ICON", False), XA_CARDINAL, &items,
              1 << 20);
    std::vector<WindowIcon> icons;
    size_t at = 0;
    // Each picture is a width, a height and then its pixels. With items 2, 1, a, b, 1, 1, c the
    // first takes four items, the second starts at 4 and ends at 7, and the loop stops.
    while (at + 2 <= items.size()) {
        WindowIcon icon;
        icon.width = static_cast<int>(items[at]);
        icon.height = static_cast<int>(items[at + 1]);
        const size_t pixels = static_cast<size_t>(icon.width) * icon.height;
        // The loop condition guarantees two items, so the subtraction cannot wrap. A 2 by 2
        // picture with only three items left after its size ends the list.
        if (pixels > items.size() - at - 2) {
            break;
        }
        // Xlib returns 32-bit items as longs, which may be 64 bits wide; each is narrowed to one
        // pixel here.
        icon.argb.assign(items.begin() + at + 2, items.begin() + at + 2 + pixels);
        icons.push_back(icon);
        at += 2 + pixels;
    }
    return icons;
}

bool XWindows::Cardinal(Window window, const std::string& property, unsigned long* value) {
    return ReadCardinal(display_, window, XInternAtom(display_, property.c_str(), False), value);
}

Window XWindows::TransientFor(Window window) {
    Window owner = None;
    if (!XGetTransientForHint(display_, window, &owner)) {
        return None;
    }
    return owner;
}

bool XWindows::IsMapped(Window window) {
    XWindowAttributes attributes;
    // IsViewable needs the ancestors mapped too, so a window mapped inside an unmapped frame does
    // not count.
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

bool XWindows::Exists(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0;
}

Rect XWindows::Geometry(Window window) {
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    Window child = None;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // own origin is translated to the root instead.
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, server_.Root(), 0, 0, &x, &y, &child)) {
        return {};
    }
    return {x, y, attributes.width, attributes.height};
}

// Climbs from parent to parent until the next one is the root; a window directly on the root is
// its own frame. The root has no parent and ends the climb at once.
Rect XWindows::FrameGeometry(Window window) {
    Window current = window;
    while (true) {
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, current, &rootReturn, &parent, &children, &count)) {
            return {};
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == server_.Root() || parent == None) {
            break;
        }
        current = parent;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, current, &attributes)) {
        return {};
    }
    // X keeps the border out of the width but places x and y at its outer corner: 200 wide with a
    // border of 1 covers 202.
    int border = 2 * attributes.border_width;
    return {attributes.x, attributes.y, attributes.width + border, attributes.height + border};
}

Window XWindows::FocusedWindow() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // May be kNoWindow or kPointerRoot, which are focus states and not windows to query.
    return focus;
}

void XWindows::WatchDestruction(Window window) {
    // Forgets an earlier window that had the same id, which would otherwise count as this one's
    // end.
    destroyed_.erase(window);
    // Events are selected before the check, so no gap is left: a window already gone sends no
    // event and is caught by Exists, and one destroyed later sends DestroyNotify. This replaces
    // the event mask this connection had on the window.
    XSelectInput(display_, window, StructureNotifyMask);
    XSync(display_, False);
    if (!Exists(window)) {
        destroyed_.insert(window);
    }
}

bool XWindows::Destroyed(Window window) {
    // Empties the shared connection's queue without blocking. Destructions are kept for whichever
    // window is asked about later, while events of other kinds are dropped, so code that needs
    // those must read them before this call.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == DestroyNotify) {
            destroyed_.insert(event.xdestroywindow.window);
        }
    }
    return destroyed_.count(window) > 0;
}

}  // namespace e2e

// Reading window properties and finding a client's top-level window, in plain Xlib: shared by
// the "Error" box, the program window's own properties and the end-to-end tests.
#pragma once

#include <X11/Xlib.h>

#include <initializer_list>
#include <vector>

// Holds the X errors of display's requests made during its life, instead of the process-wide
// handler, which by default prints the error and ends the program: for requests on windows that
// another client may destroy at any moment. Errors of other connections still go to the handler
// that was in place. One trap at a time.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Whether a request made so far failed (it waits for the server's answers).
    bool Caught();

private:
    Display* display_;
    XErrorHandler previous_;
};

// Whether window exists on display.
bool WindowExists(Display* display, Window window);

// A window's place in its parent and its size, as the server has them now.
struct Geometry {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};
// False, with geometry left as it was, when the drawable is gone or not one.
bool ReadGeometry(Display* display, Drawable drawable, Geometry* geometry);

// Whether window carries property, of any type.
bool HasProperty(Display* display, Window window, Atom property);

// The first maxItems 32-bit items of property, which must be of type. False when the property is
// missing, of another type or not made of 32-bit items; values is then left alone.
bool ReadLongs(Display* display, Window window, Atom property, Atom type,
               std::vector<unsigned long>* values, long maxItems = 64);

// Replaces property with count 32-bit items of type (longs, as Xlib takes them).
void WriteLongs(Display* display, Window window, Atom property, Atom type,
                const unsigned long* values, unsigned long count);

// The first item of a CARDINAL property.
bool ReadCardinal(Display* display, Window window, Atom property, unsigned long* value);

// Whether a window manager that follows the desktop conventions runs on display's screen: the
// root names a check window, and that window names itself (a manager that died leaves the root's
// property behind, pointing at a window that is gone, and a dying one takes its window away
// while it is read).
bool WindowManagerRunning(Display* display);

// The check window the root names, or None.
Window CheckWindowNamed(Display* display);

// Whether such a manager runs and lists every one of hints among the conventions it supports.
bool WindowManagerSupports(Display* display, std::initializer_list<Atom> hints);

// The client's top-level at or above window: the window carrying WM_STATE (a window manager's
// frames lie above it). Before a manager has marked it, or with no manager at all, the child of
// the root; while a manager (managed) is still adopting the window, the window itself. None when
// the window is gone or is the root itself.
Window TopLevelOf(Display* display, Window window, bool managed);

// Whether topLevel belongs to this process: it is mainTopLevel or is marked with its pid.
bool IsOwnWindow(Display* display, Window topLevel, Window mainTopLevel);

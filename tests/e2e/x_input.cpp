/*
 * Drives the pointer and keys with XTest, and sends the client messages that a manager or a
 * program acts on. MoveTo, Press and Release each poll the server's pointer state until it shows
 * the change or kInputDeadline passes; Click and Drag are built from them, so their steps stay in
 * order. Keys and requests end in XSync instead, which shows that the server has processed them,
 * not that a program has reacted.
 */
#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstring>

namespace e2e {

namespace {

// Input is carried out at once unless a grab holds it up.
constexpr double kInputDeadline = 2.0;

}  // namespace

XInput::XInput(XServer& server, XWindows& windows)
    : server_(server), windows_(windows), display_(server.Connection()) {}

// Each input waits until the server has carried it out: a window manager that grabs presses
// (to focus on click) freezes the pointer until it replays them, and events sent meanwhile
// may come out of order.
void XInput::MoveTo(Window window, int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = None;
    // XTest moves the pointer in root coordinates, so the window's place is resolved at each move.
    XTranslateCoordinates(display_, window, server_.Root(), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
    server_.WaitFor(
        "the pointer to move",
        [&] {
            int px = 0;
            int py = 0;
            unsigned int mask = 0;
            PointerState(&px, &py, &mask);
            return px == rootX && py == rootY;
        },
        kInputDeadline);
}

void XInput::Press(int button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned int>(button), True, CurrentTime);
    WaitForButton(button, true);
}

void XInput::Release(int button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned int>(button), False, CurrentTime);
    WaitForButton(button, false);
}

// Asks relative to the root, to match the coordinates MoveTo waits for. Waiting for the reply also
// flushes the fake events still queued in Xlib.
void XInput::PointerState(int* rootX, int* rootY, unsigned int* mask) {
    Window rootReturn = None;
    Window childReturn = None;
    int x = 0;
    int y = 0;
    XQueryPointer(display_, server_.Root(), &rootReturn, &childReturn, rootX, rootY, &x, &y, mask);
}

void XInput::WaitForButton(int button, bool down) {
    // The button masks are consecutive bits, so button 3 gives Button1Mask << 2, which is
    // Button3Mask. The core protocol has such bits for buttons 1 to 5 only.
    const unsigned int bit = Button1Mask << (button - 1);
    server_.WaitFor(
        "the button to change",
        [&] {
            int x = 0;
            int y = 0;
            unsigned int mask = 0;
            PointerState(&x, &y, &mask);
            return ((mask & bit) != 0) == down;
        },
        kInputDeadline);
}

void XInput::Click(Window window, int x, int y, int button) {
    MoveTo(window, x, y);
    Press(button);
    Release(button);
}

void XInput::Drag(Window window, int x0, int y0, int x1, int y1, int steps, int button) {
    MoveTo(window, x0, y0);
    Press(button);
    for (int i = 1; i <= steps; ++i) {
        // Each point is worked out from the start, so rounding does not add up and the last lands
        // exactly on the end: 0 to 10 in 8 steps gives 1, 2, 3, 5, 6, 7, 8, 10.
        MoveTo(window, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    Release(button);
}

void XInput::Key(Window window, unsigned long keysym, const std::vector<unsigned long>& held) {
    Window rootReturn = None;
    Window childReturn = None;
    int rootX = 0;
    int rootY = 0;
    int x = -1;
    int y = -1;
    unsigned int mask = 0;
    XQueryPointer(display_, window, &rootReturn, &childReturn, &rootX, &rootY, &x, &y, &mask);
    Rect inside = windows_.Geometry(window);
    // A pointer already inside stays where it is, so a key does not disturb a position the test
    // has chosen.
    if (!(x >= 0 && y >= 0 && x < inside.width && y < inside.height)) {
        MoveTo(window, inside.width / 2, inside.height / 2);
    }
    // Modifiers go down before the key, so that its event carries their state, and come up in
    // reverse order after it. One left down would alter later input.
    for (unsigned long modifier : held) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), True, CurrentTime);
    }
    // A keycode names a key, not a character: XK_v and XK_V usually share one, so a capital needs
    // Shift in held.
    KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
    }
    XSync(display_, False);
}

namespace {

// A 32-bit client message of type about window, its data left for the caller.
XEvent ClientMessageAbout(Display* display, Window window, const char* type) {
    XEvent event;
    // Data fields the callers do not set are sent as zero.
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    return event;
}

}  // namespace

void XInput::RequestClose(Window window) {
    XEvent event = ClientMessageAbout(display_, window, "WM_PROTOCOLS");
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window, so this
    // works without a manager too.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void XInput::RequestFullScreen(Window window, bool on) {
    XEvent event = ClientMessageAbout(display_, window, "_NET_WM_STATE");
    event.xclient.data.l[0] = on ? 1 : 0;  // add, remove
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 2;  // from a pager, that is the person
    // Sent to the root with these masks, the message reaches the manager, which selects for
    // substructure redirection there. Without a manager nothing acts on it.
    XSendEvent(display_, server_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(display_, False);
}

void XInput::Focus(Window window) {
    // The window must be viewable, or the server answers BadMatch. A manager may still move the
    // focus afterwards.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

bool XInput::CanGrabKeyboard() {
    bool grabbed = XGrabKeyboard(display_, server_.Root(), False, GrabModeAsync, GrabModeAsync,
                                 CurrentTime) == GrabSuccess;
    // Let go at once, or the check itself would keep the keys from the program under test.
    if (grabbed) {
        XUngrabKeyboard(display_, CurrentTime);
    }
    XSync(display_, False);
    return grabbed;
}

}  // namespace e2e

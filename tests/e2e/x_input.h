// Input on a test's X server as a person gives it: the pointer and keys through XTest, in window
// coordinates, and the requests a window manager's frame or pager would make.
#pragma once

#include <vector>

#include "x_server.h"
#include "x_windows.h"

namespace e2e {

class XInput {
public:
    XInput(XServer& server, XWindows& windows);

    void MoveTo(Window window, int x, int y);
    void Press(int button = 1);
    void Release(int button = 1);
    void Click(Window window, int x, int y, int button = 1);
    // Press at the first point, move in steps to the second, release there.
    void Drag(Window window, int x0, int y0, int x1, int y1, int steps = 8, int button = 1);
    // Taps keysym with the keys of held down around it. The pointer is moved into window first
    // when it is outside, so that the key reaches the window with or without a manager.
    void Key(Window window, unsigned long keysym, const std::vector<unsigned long>& held = {});
    // Sends the window manager's close request (WM_DELETE_WINDOW), as a frame's close button.
    void RequestClose(Window window);
    // Asks the window manager to put window into full screen or out of it, as its own key or
    // menu would (a pager's request).
    void RequestFullScreen(Window window, bool on);
    // Gives window the keyboard focus, as a click on it would under a window manager.
    void Focus(Window window);
    // Whether this client, as any other program might, can take the keyboard; it is let go again.
    bool CanGrabKeyboard();

private:
    void PointerState(int* rootX, int* rootY, unsigned int* mask);
    void WaitForButton(int button, bool down);

    XServer& server_;
    XWindows& windows_;
    Display* display_;
};

}  // namespace e2e

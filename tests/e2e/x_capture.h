// What a test's X server shows: a window's pixels read back, and waits for pixels to appear.
#pragma once

#include "image.h"
#include "x_server.h"
#include "x_windows.h"

namespace e2e {

class XCapture {
public:
    XCapture(XServer& server, XWindows& windows);

    // What the screen shows over rect (window coordinates), clipped to the screen; pixels off
    // screen read black.
    Image Capture(Window window, const Rect& rect);
    Image Capture(Window window);
    // What window itself holds, whatever covers it. Under a compositing manager the screen may
    // lag behind a window that is not full screen; the window's own contents do not.
    Image CaptureContents(Window window);
    // Waits until at least minimum pixels of rect pass test.
    ::testing::AssertionResult WaitForPixels(Window window, const Rect& rect, const PixelTest& test,
                                             int minimum = 1, double seconds = kDefaultDeadline);
    // Waits until no pixel of rect passes test.
    ::testing::AssertionResult WaitForNoPixels(Window window, const Rect& rect,
                                               const PixelTest& test,
                                               double seconds = kDefaultDeadline);

private:
    XServer& server_;
    XWindows& windows_;
    Display* display_;
};

}  // namespace e2e

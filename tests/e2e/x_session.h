// A test's whole X session: the private server with its windows, input, captured pixels and,
// on request, a window manager, each part in its own file (x_server.h, x_windows.h, x_input.h,
// x_capture.h, x_manager.h) and all of their functions called on the session.
#pragma once

#include "x_capture.h"
#include "x_input.h"
#include "x_manager.h"
#include "x_server.h"
#include "x_windows.h"

namespace e2e {

class XSession : public XServer, public XWindows, public XInput, public XCapture, public XManager {
public:
    // With openbox, or with no manager.
    explicit XSession(bool withWindowManager, int screenWidth = 1024, int screenHeight = 768);
    // With the given manager, or none for a null one.
    explicit XSession(const WindowManager* manager, int screenWidth = 1024, int screenHeight = 768);
};

}  // namespace e2e

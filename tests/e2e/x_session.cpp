#include "x_session.h"

namespace e2e {

XSession::XSession(bool withWindowManager, int screenWidth, int screenHeight)
    : XSession(withWindowManager ? &Openbox() : nullptr, screenWidth, screenHeight) {}

XSession::XSession(const WindowManager* manager, int screenWidth, int screenHeight)
    : XServer(screenWidth, screenHeight),
      // The session is a window list too: the cast picks the server over a copy.
      XWindows(static_cast<XServer&>(*this)),
      XInput(*this, *this),
      XCapture(*this, *this),
      XManager(*this, *this, *this) {
    if (!Ready() || manager == nullptr) {
        return;
    }
    ::testing::AssertionResult up = XManager::Start(*manager);
    if (!up) {
        Fail(up.message());
    }
}

}  // namespace e2e

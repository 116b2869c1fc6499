// The program window on a page: the canvas. The page's title names the program, and nothing
// manages the canvas but the page, so the shell resizes it itself when full screen ends.
#include <GL/freeglut.h>

#include "platform/window_identity.h"
#include "platform/window_manager.h"

void AnnounceWindow() {}

void PrepareGlutStart(int, char**) {}
void GlutStarted() {}

bool WindowManagerDoesFullScreen() {
    return false;
}

// The canvas has one place on the page, which it fills as the browser's full screen.
void CoverScreenByHand() {
    glutFullScreen();
}

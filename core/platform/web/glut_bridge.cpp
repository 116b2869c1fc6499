// The browser's GLUT brought to the desktop's behaviour where the programs rely on it. The page
// (web/program.html) owns the canvas; glut_bridge.js does the parts that need the browser.
#define PEN_WEB_GL_BRIDGE
#include <GL/freeglut.h>

#include <cmath>

extern "C" {
// glut_bridge.js
void PenWebInstallInput(void);
void PenWebFillPage(void);
void PenWebLeavePage(void);
void PenWebSetCanvas(int width, int height);
void PenWebForceExit(int status);
int PenWebWindowWidth(void);
int PenWebWindowHeight(void);
double PenWebPixelsPerUnit(int axis);
}

namespace {

constexpr unsigned char kEscKey = 27;

void (*gKeyboard)(unsigned char, int, int) = nullptr;

// A page cannot close itself, and exit() leaves the redraw timer running: Esc ends the
// runtime for good, and the page learns the status through its onExit.
void KeyboardCallback(unsigned char key, int x, int y) {
    if (key == kEscKey) {
        PenWebForceExit(0);
        return;
    }
    gKeyboard(key, x, y);
}

}  // namespace

extern "C" {

void PenWebInit(int* argc, char** argv) {
    glutInit(argc, argv);
    PenWebInstallInput();
}

void PenWebKeyboardFunc(void (*callback)(unsigned char key, int x, int y)) {
    gKeyboard = callback;
    glutKeyboardFunc(callback != nullptr ? KeyboardCallback : nullptr);
}

// A canvas has no frame around it, and the window is measured in CSS pixels, not in those of
// the canvas's drawing buffer. The page is the screen the window can fill.
int PenWebGet(GLenum what) {
    switch (what) {
        case GLUT_WINDOW_BORDER_WIDTH:
        case GLUT_WINDOW_HEADER_HEIGHT:
            return 0;
        case GLUT_WINDOW_WIDTH:
            return PenWebWindowWidth();
        case GLUT_WINDOW_HEIGHT:
            return PenWebWindowHeight();
        default:
            return glutGet(what);
    }
}

// The program's viewport is in window pixels; WebGL's is in the drawing buffer's. Each edge is
// rounded on its own, so that neighbouring viewports would still meet.
void PenWebViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    const double sx = PenWebPixelsPerUnit(0);
    const double sy = PenWebPixelsPerUnit(1);
    const GLint left = static_cast<GLint>(std::lround(x * sx));
    const GLint bottom = static_cast<GLint>(std::lround(y * sy));
    glViewport(left, bottom, static_cast<GLsizei>(std::lround((x + width) * sx)) - left,
               static_cast<GLsizei>(std::lround((y + height) * sy)) - bottom);
}

// Full screen is the canvas filling the page; the browser's own full screen needs a user's
// action and is a page control of its own.
void PenWebFullScreen(void) {
    PenWebFillPage();
}

void PenWebLeaveFullScreen(void) {
    PenWebLeavePage();
}

void PenWebReshapeWindow(int width, int height) {
    PenWebSetCanvas(width, height);
}

// The canvas has one place on the page.
void PenWebPositionWindow(int, int) {}

}  // extern "C"

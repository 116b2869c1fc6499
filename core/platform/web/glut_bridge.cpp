// The browser's GLUT brought to the desktop's behaviour where the programs rely on it. The page
// (web/program.html) owns the canvas; glut_bridge.js does the parts that need the browser.
#define PEN_WEB_GL_BRIDGE
#include <GL/freeglut.h>
#include <emscripten.h>

#include "platform/program_end.h"

extern "C" {
// glut_bridge.js
void PenWebInstallInput(void);
void PenWebFillPage(void);
void PenWebLeavePage(void);
void PenWebSetCanvas(int width, int height);
void PenWebForceExit(int status);
int PenWebMakeWindow(const char* title);
int PenWebWindowWidth(void);
int PenWebWindowHeight(void);
}

// A page cannot close itself, and exit() leaves the redraw timer running: the runtime ends for
// good, and the page learns the status through its onExit.
void EndProgram() {
    PenWebForceExit(0);
}

extern "C" {

void PenWebInit(int* argc, char** argv) {
    glutInit(argc, argv);
    PenWebInstallInput();
}

// Making the window's drawing surface is one wait on the browser's GPU side, tens of
// milliseconds long (hundreds in a browser that has just started). The rest of the start runs in
// a task of its own, so that the page is not held for the two together.
int PenWebCreateWindow(const char* title) {
    const int window = PenWebMakeWindow(title);
    emscripten_sleep(0);
    return window;
}

// A canvas has no frame around it, and the window is measured in CSS pixels, not in those of
// the canvas's drawing buffer.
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

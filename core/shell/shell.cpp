// The GLUT edge of the program: window, GL state, callbacks, timer, keyboard and full screen.
// Every callback hands its event to gApp and does nothing else.
#include "shell/shell.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <ctime>
#include <new>

#include "editor/drawing.h"
#include "editor/pen_app.h"
#include "platform/program_end.h"
#include "platform/window_identity.h"
#include "platform/window_manager.h"
#include "shell/icons.h"
#include "shell/redraw_timer.h"

PenApp* gApp = nullptr;

namespace {

constexpr int kEscKey = 27;
constexpr int kBackspaceKey = 8;
constexpr int kDeleteKey = 127;

void DisplayCallback() {
    gApp->RenderScene();
}
void ReshapeCallback(int width, int height) {
    gApp->Reshape(width, height);
}
void KeyboardCallback(unsigned char key, int x, int y) {
    gApp->Keyboard(key, x, y);
}
void SpecialCallback(int key, int x, int y) {
    gApp->SpecialKey(key, x, y);
}
void MotionCallback(int x, int y) {
    gApp->MouseMotion(x, y);
}

void MouseCallback(int button, int state, int x, int y) {
    if (button != GLUT_LEFT_BUTTON) return;
    if (state == GLUT_DOWN) {
        gApp->MousePress(x, y);
    } else {
        gApp->MouseRelease(x, y);
    }
}

void TimerCallback(int value) {
    gApp->RenderScene();
    glutTimerFunc(kRedrawIntervalMs, TimerCallback, value);
}

}  // namespace

void EndFrame() {
    glutSwapBuffers();
}

void CreateApp() {
    srand(static_cast<unsigned>(time(nullptr)));
    // Value-initialised: every field the start-up does not set reads as zero, not as garbage.
    gApp = new PenApp{};
    gApp->Init();
}

void RunPenProgram(int* argc, char** argv) {
    PrepareGlutStart(*argc, argv);
    glutInit(argc, argv);
    GlutStarted();
    CreateApp();
    InstallCallbacks();
    glutMainLoop();
}

void InstallCallbacks() {
    glutDisplayFunc(DisplayCallback);
    glutReshapeFunc(ReshapeCallback);
    glutMouseFunc(MouseCallback);
    glutKeyboardFunc(KeyboardCallback);
    glutSpecialFunc(SpecialCallback);
    glutPassiveMotionFunc(MotionCallback);
    glutMotionFunc(MotionCallback);
    glutTimerFunc(kRedrawIntervalMs, TimerCallback, 0);
}

void PenApp::Init() {
    fullScreen = false;
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    nodeCount = 0;
    buttonDown = false;
    closed = true;
    movingSelection = false;
    pendingIndex = -1;
    InitDisplayState();

    glutInitWindowSize(640, 480);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("");
    AnnounceWindow();

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glShadeModel(GL_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    penIcon = MakeIconTexture("white.bmp", "pen.bmp");
    arrowIcon = MakeIconTexture("white.bmp", "arrow.bmp");
    tool = Tool::Pen;

    managerFullScreen = WindowManagerDoesFullScreen();
    SpecialKey(GLUT_KEY_F11, 0, 0);
}

void PenApp::Reshape(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, kProjectionNear, kProjectionFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    RenderScene();
}

void PenApp::Keyboard(unsigned char key, int, int) {
    switch (key) {
        case kEscKey:
            EndProgram();
            return;
        case 'c':
            closed = !closed;
            break;
        case 'p':
            tool = Tool::Pen;
            break;
        case 'v':
            tool = Tool::Select;
            break;
        case kDeleteKey:
        case kBackspaceKey:
            if (tool == Tool::Select) DeleteSelected();
            break;
        default:
            break;
    }
}

void PenApp::SpecialKey(int key, int, int) {
    if (key != GLUT_KEY_F11) return;
    fullScreen = !fullScreen;
    if (fullScreen) {
        // GLUT reports where the client area is but places the frame around it, so the frame's
        // corner is what must be handed back to bring the window to the same place.
        savedX = glutGet(GLUT_WINDOW_X) - glutGet(GLUT_WINDOW_BORDER_WIDTH);
        savedY = glutGet(GLUT_WINDOW_Y) - glutGet(GLUT_WINDOW_HEADER_HEIGHT);
        savedWidth = glutGet(GLUT_WINDOW_WIDTH);
        savedHeight = glutGet(GLUT_WINDOW_HEIGHT);
        // A manager that does full screen takes a move as the place to come back to, so it is
        // left to the manager whole; without one the program covers the screen itself.
        if (managerFullScreen) {
            glutFullScreen();
        } else {
            CoverScreenByHand();
        }
    } else if (managerFullScreen) {
        // The manager puts the window back where it was before full screen, frame and all. A
        // move request of our own would be read as the frame's corner by some managers and as
        // the client's by others, and some apply it to the full-screen window itself.
        glutLeaveFullScreen();
    } else {
        glutReshapeWindow(savedWidth, savedHeight);
        glutPositionWindow(savedX, savedY);
    }
}

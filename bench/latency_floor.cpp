// The floor of the latency benchmark: freeglut alone, full screen, drawing a white square at the
// last pointer position it was told of, on the programs' redraw timer (shell/redraw_timer.h) and
// nowhere else, as the programs draw their frames. A move can be shown no sooner by a program built
// this way.
#include <GL/freeglut.h>

#include "shell/redraw_timer.h"

namespace {

constexpr int kHalfSide = 6;

int gX = -100;
int gY = -100;

void Reshape(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

void Draw() {
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glRecti(gX - kHalfSide, gY - kHalfSide, gX + kHalfSide + 1, gY + kHalfSide + 1);
    glutSwapBuffers();
}

void Motion(int x, int y) {
    gX = x;
    gY = y;
}

void Tick(int value) {
    Draw();
    glutTimerFunc(kRedrawIntervalMs, Tick, value);
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    // Without a manager GLUT's full screen moves the window by minus where it was asked to be.
    glutInitWindowPosition(0, 0);
    glutCreateWindow("");
    glutFullScreen();
    glutReshapeFunc(Reshape);
    glutDisplayFunc(Draw);
    glutMotionFunc(Motion);
    glutPassiveMotionFunc(Motion);
    glutTimerFunc(kRedrawIntervalMs, Tick, 0);
    glutMainLoop();
    return 0;
}

// The floor of a program's start: freeglut alone opening the programs' window (the same display
// mode, 640x480 at (100, 100), the empty title, full screen at once) with a display callback and
// the 5 ms timer that clear it and swap, and nothing else.
#include <GL/freeglut.h>

namespace {

void Draw() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

void Tick(int value) {
    Draw();
    glutTimerFunc(5, Tick, value);
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("");
    glutFullScreen();
    glutDisplayFunc(Draw);
    glutTimerFunc(5, Tick, 0);
    glutMainLoop();
    return 0;
}

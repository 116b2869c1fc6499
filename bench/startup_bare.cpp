// The floor of a program's start: freeglut alone opening the programs' window (the same display
// mode, 640x480 at (100, 100), the empty title, full screen at once) with a display callback and
// the redraw timer (shell/redraw_timer.h) that draw it and swap, and nothing else. Built twice:
// pen-startup-bare clears the window; pen-startup-bare-frame (PEN_BARE_LIKE_FRAME) draws a frame
// like the programs' first, in their GL state: a textured quad, a blended fan and a smoothed line,
// depth test on. On a software GL the first use of each kind of drawing costs more than all the
// rest of a frame, so only the second is a fair floor for a program that draws.
#include <GL/freeglut.h>

#include "shell/redraw_timer.h"

namespace {

#ifdef PEN_BARE_LIKE_FRAME
constexpr int kTextureSide = 32;
void SetUpLikeThePrograms() {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LINE_SMOOTH);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    static unsigned char texels[kTextureSide * kTextureSide * 4];
    for (int i = 0; i < kTextureSide * kTextureSide; ++i) {
        texels[4 * i] = texels[4 * i + 1] = texels[4 * i + 2] = 255;
        texels[4 * i + 3] = (i / kTextureSide + i % kTextureSide) % 2 == 0 ? 255 : 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels);
}

int gHeight = 0;

void Reshape(int width, int height) {
    gHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DrawLikeThePrograms() {
    const float side = kTextureSide;
    const float top = static_cast<float>(gHeight) - side;
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(0, top, 0);
    glTexCoord2f(1, 1);
    glVertex3f(side, top, 0);
    glTexCoord2f(1, 0);
    glVertex3f(side, top + side, 0);
    glTexCoord2f(0, 0);
    glVertex3f(0, top + side, 0);
    glEnd();
    glColor4f(1, 0.6f, 0.4f, 0.3f);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(300, 200, 0);
    glVertex3f(520, 460, 0);
    glVertex3f(200, 420, 0);
    glVertex3f(250, 250, 0);
    glEnd();
    glColor4f(1, 0, 0, 0.5f);
    glBegin(GL_LINES);
    glVertex3f(300, 200, 0);
    glVertex3f(520, 460, 0);
    glEnd();
}
#endif

void Draw() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
#ifdef PEN_BARE_LIKE_FRAME
    DrawLikeThePrograms();
#endif
    glutSwapBuffers();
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
    glutInitWindowPosition(100, 100);
    glutCreateWindow("");
#ifdef PEN_BARE_LIKE_FRAME
    SetUpLikeThePrograms();
    glutReshapeFunc(Reshape);
#endif
    glutFullScreen();
    glutDisplayFunc(Draw);
    glutTimerFunc(kRedrawIntervalMs, Tick, 0);
    glutMainLoop();
    return 0;
}

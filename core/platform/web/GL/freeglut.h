// The browser's GLUT, with the calls whose browser behaviour differs from the desktop's routed
// through the web layer (glut_bridge.cpp): the page-filling "full screen", the window values a
// page has no frame for, the window measured in CSS pixels, a window WebGL cannot give, and
// timers that run at the page's animation frames.
#pragma once

#include <GL/glut.h>

#ifndef GLUT_WINDOW_BORDER_WIDTH
#define GLUT_WINDOW_BORDER_WIDTH 0x01FA
#endif
#ifndef GLUT_WINDOW_HEADER_HEIGHT
#define GLUT_WINDOW_HEADER_HEIGHT 0x01FB
#endif

#ifdef __cplusplus
extern "C" {
#endif

void PenWebInit(int* argc, char** argv);
int PenWebGet(GLenum what);
void PenWebInitWindowSize(int width, int height);
int PenWebCreateWindow(const char* title);
void PenWebFullScreen(void);
void PenWebLeaveFullScreen(void);
void PenWebReshapeWindow(int width, int height);
void PenWebPositionWindow(int x, int y);
void PenWebMainLoop(void);
// glut_bridge.js: timers run at the page's animation frames.
void PenWebTimerFunc(unsigned int ms, void (*callback)(int), int value);
// gl_bridge.cpp: the batched drawing is sent before the frame is shown.
void PenWebSwapBuffers(void);

#ifdef __cplusplus
}
#endif

#ifndef PEN_WEB_GL_BRIDGE
#define glutInit PenWebInit
#define glutGet PenWebGet
#define glutInitWindowSize PenWebInitWindowSize
#define glutCreateWindow PenWebCreateWindow
#define glutFullScreen PenWebFullScreen
#define glutLeaveFullScreen PenWebLeaveFullScreen
#define glutReshapeWindow PenWebReshapeWindow
#define glutPositionWindow PenWebPositionWindow
#define glutMainLoop PenWebMainLoop
#define glutTimerFunc PenWebTimerFunc
#define glutSwapBuffers PenWebSwapBuffers
#endif

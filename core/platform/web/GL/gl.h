// OpenGL 1.1 as the programs use it, on WebGL: the browser layer's own renderer
// (gl_bridge.cpp, batch.cpp) defines every call declared here. This folder comes first on the
// include path of the browser build only, so the programs' own code is the same on every
// platform; the names and constants below are the system header's.
#pragma once

#include_next <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

// Declares the PenWeb functions and then, by macro, turns the ordinary GL names into them, so that
// code written with glVertex3f compiles to a call of PenWebVertex3f. The system header is included
// before the macros exist, so its own declarations keep their gl names and its types are ready for
// the prototypes. C linkage gives the functions unmangled names for C and C++ alike. A source that
// defines PEN_WEB_GL_BRIDGE gets the prototypes without the renaming.
void PenWebBegin(GLenum mode);
void PenWebEnd(void);
void PenWebVertex3f(GLfloat x, GLfloat y, GLfloat z);
void PenWebColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void PenWebTexCoord2f(GLfloat s, GLfloat t);
void PenWebRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2);
void PenWebEnable(GLenum capability);
void PenWebDisable(GLenum capability);
void PenWebGenTextures(GLsizei count, GLuint* names);
void PenWebBindTexture(GLenum target, GLuint texture);
void PenWebTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                      GLsizei height, GLint border, GLenum format, GLenum type,
                      const GLvoid* pixels);
void PenWebTexParameteri(GLenum target, GLenum name, GLint value);
void PenWebMatrixMode(GLenum mode);
void PenWebLoadIdentity(void);
void PenWebOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near,
                 GLdouble far);
void PenWebTranslatef(GLfloat x, GLfloat y, GLfloat z);
void PenWebRotatef(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z);
void PenWebPushMatrix(void);
void PenWebPopMatrix(void);
void PenWebClear(GLbitfield mask);
void PenWebClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void PenWebClearDepth(GLclampd depth);
void PenWebDepthFunc(GLenum func);
void PenWebBlendFunc(GLenum source, GLenum destination);
void PenWebLineWidth(GLfloat width);
void PenWebShadeModel(GLenum mode);
void PenWebViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void PenWebReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                      GLvoid* pixels);
void PenWebFinish(void);
GLint PenWebRenderMode(GLenum mode);

#ifdef __cplusplus
}
#endif

#ifndef PEN_WEB_GL_BRIDGE
#define glBegin PenWebBegin
#define glEnd PenWebEnd
#define glVertex3f PenWebVertex3f
#define glColor4f PenWebColor4f
#define glTexCoord2f PenWebTexCoord2f
#define glRectf PenWebRectf
#define glEnable PenWebEnable
#define glDisable PenWebDisable
#define glGenTextures PenWebGenTextures
#define glBindTexture PenWebBindTexture
#define glTexImage2D PenWebTexImage2D
#define glTexParameteri PenWebTexParameteri
#define glMatrixMode PenWebMatrixMode
#define glLoadIdentity PenWebLoadIdentity
#define glOrtho PenWebOrtho
#define glTranslatef PenWebTranslatef
#define glRotatef PenWebRotatef
#define glPushMatrix PenWebPushMatrix
#define glPopMatrix PenWebPopMatrix
#define glClear PenWebClear
#define glClearColor PenWebClearColor
#define glClearDepth PenWebClearDepth
#define glDepthFunc PenWebDepthFunc
#define glBlendFunc PenWebBlendFunc
#define glLineWidth PenWebLineWidth
#define glShadeModel PenWebShadeModel
#define glViewport PenWebViewport
#define glReadPixels PenWebReadPixels
#define glFinish PenWebFinish
#define glRenderMode PenWebRenderMode
#endif

// The browser's OpenGL 1.x emulation, completed where the programs ask for more than it has.
// This folder comes first on the include path of the browser build only, so the programs' own
// code is the same on every platform; gl_bridge.cpp defines what is declared here.
#pragma once

#include_next <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

void PenWebBegin(GLenum mode);
void PenWebEnd(void);
void PenWebVertex3f(GLfloat x, GLfloat y, GLfloat z);
void PenWebColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void PenWebTexCoord2f(GLfloat s, GLfloat t);
void PenWebEnable(GLenum capability);
void PenWebDisable(GLenum capability);
void PenWebBindTexture(GLenum target, GLuint texture);
void PenWebTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                      GLsizei height, GLint border, GLenum format, GLenum type,
                      const GLvoid* pixels);

#ifdef __cplusplus
}
#endif

// The bridge itself calls the emulation's own functions.
#ifndef PEN_WEB_GL_BRIDGE
#define glBegin PenWebBegin
#define glEnd PenWebEnd
#define glVertex3f PenWebVertex3f
#define glColor4f PenWebColor4f
#define glTexCoord2f PenWebTexCoord2f
#define glEnable PenWebEnable
#define glDisable PenWebDisable
#define glBindTexture PenWebBindTexture
#define glTexImage2D PenWebTexImage2D
#endif

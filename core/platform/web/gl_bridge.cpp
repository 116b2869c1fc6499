// The OpenGL 1.1 calls of GL/gl.h on WebGL, and the page's calls into the same state
// (page_calls.h). Blocks of vertices go through the Batch, whose pieces the Frames hold for the
// page's paint and then hand to the WebGlOutput. Calls that change what a batched draw would look
// like, or that need the picture, send the batch first.
#include <GLES2/gl2.h>

#include "batch.h"
#include "frames.h"
#include "kept_state.h"
#include "page_calls.h"
#include "webgl_output.h"

extern "C" void glutSwapBuffers(void);

namespace {

// OpenGL 1.1's values for what WebGL does not know.
constexpr GLenum kLineSmooth = 0x0B20;

// What the context holds, kept for a context that comes back after a loss.
pen_web::KeptState gKept;
pen_web::WebGlOutput gOutput(gKept);
pen_web::Frames gFrames(gOutput);
pen_web::Batch gBatch(gFrames);

// The viewport as the program gave it, before scaling, so that a new scale can be applied without
// the program repeating its call.
struct Viewport {
    GLint x = 0, y = 0;
    GLsizei width = 0, height = 0;
};
Viewport gViewport;
float gViewportScale = 1.0f;

GLint Scaled(GLint value) {
    // Adding a half before the cast cuts off the fraction rounds non-negative values to the
    // nearest: 101 at a scale of 1.5 gives 151.5, then 152.
    return static_cast<GLint>(static_cast<float>(value) * gViewportScale + 0.5f);
}

void ApplyViewport() {
    gFrames.SetViewport(Scaled(gViewport.x), Scaled(gViewport.y), Scaled(gViewport.width),
                        Scaled(gViewport.height));
}

void Switch(GLenum capability, bool on) {
    switch (capability) {
        case GL_TEXTURE_2D:
            gBatch.SetTexturing(on);
            return;
        case GL_BLEND:
            gBatch.SetBlend(on);
            return;
        case GL_DEPTH_TEST:
            gBatch.SetDepthTest(on);
            return;
        case kLineSmooth:
            // WebGL draws its lines aliased whatever is asked.
            return;
        default:
            gBatch.Flush();
            gFrames.SendAll();
            gKept.KeepCapability(capability, on);
            on ? glEnable(capability) : glDisable(capability);
    }
}

}  // namespace

extern "C" {

void PenWebBegin(GLenum mode) {
    gBatch.Begin(mode);
}

void PenWebEnd(void) {
    gBatch.End();
}

void PenWebVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    gBatch.Vertex3f(x, y, z);
}

void PenWebColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    gBatch.Color4f(red, green, blue, alpha);
}

void PenWebTexCoord2f(GLfloat s, GLfloat t) {
    gBatch.TexCoord2f(s, t);
}

void PenWebRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
    gBatch.Rectf(x1, y1, x2, y2);
}

void PenWebEnable(GLenum capability) {
    Switch(capability, true);
}

void PenWebDisable(GLenum capability) {
    Switch(capability, false);
}

void PenWebGenTextures(GLsizei count, GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) names[i] = gKept.NewTexture();
}

void PenWebBindTexture(GLenum target, GLuint texture) {
    // Only the name is noted, and WebGL binds it when a draw or a texture call needs it. Other
    // targets are ignored.
    if (target == GL_TEXTURE_2D) gBatch.BindTexture(texture);
}

void PenWebTexImage2D(GLenum target, GLint level, GLint, GLsizei width, GLsizei height,
                      GLint border, GLenum format, GLenum type, const void* pixels) {
    if (target != GL_TEXTURE_2D) return;
    gBatch.Flush();
    gKept.KeepPicture(gBatch.BoundTexture(), width, height, format, type, pixels);
    gFrames.Picture(gBatch.BoundTexture(), level, width, height, border, format, type, pixels);
}

void PenWebTexParameteri(GLenum target, GLenum name, GLint value) {
    if (target != GL_TEXTURE_2D) return;
    gBatch.Flush();
    gKept.KeepParameter(gBatch.BoundTexture(), name, value);
    gFrames.Parameter(gBatch.BoundTexture(), name, value);
}

void PenWebMatrixMode(GLenum mode) {
    gBatch.MatrixMode(mode);
}

void PenWebLoadIdentity(void) {
    // Matrix calls need no flush, because batched vertices were transformed when they came in.
    gBatch.LoadIdentity();
}

void PenWebOrtho(double left, double right, double bottom, double top, double near, double far) {
    gBatch.Ortho(left, right, bottom, top, near, far);
}

void PenWebTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    gBatch.Translate(x, y, z);
}

void PenWebRotatef(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z) {
    gBatch.Rotate(degrees, x, y, z);
}

void PenWebPushMatrix(void) {
    gBatch.PushMatrix();
}

void PenWebPopMatrix(void) {
    gBatch.PopMatrix();
}

void PenWebClear(GLbitfield mask) {
    gBatch.Flush();
    gFrames.Clear(mask);
}

void PenWebClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    gBatch.Flush();
    gFrames.SetClearColour(red, green, blue, alpha);
}

void PenWebClearDepth(double depth) {
    gBatch.Flush();
    gFrames.SetClearDepth(static_cast<GLfloat>(depth));
}

void PenWebDepthFunc(GLenum func) {
    gBatch.Flush();
    gFrames.SetDepthFunc(func);
}

void PenWebBlendFunc(GLenum source, GLenum destination) {
    gBatch.Flush();
    gFrames.SetBlendFunc(source, destination);
}

void PenWebLineWidth(GLfloat width) {
    gBatch.Flush();
    gFrames.SetLineWidth(width);
}

// Colours are interpolated across a primitive, as GL_SMOOTH has it: the programs ask for
// nothing else.
void PenWebShadeModel(GLenum) {}

void PenWebViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    // WebGL maps vertices to the viewport when it draws, so the batch must be drawn under the old
    // one.
    gBatch.Flush();
    gViewport = Viewport{x, y, width, height};
    ApplyViewport();
}

void PenWebReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                      void* pixels) {
    gBatch.Flush();
    gFrames.SendAll();
    glReadPixels(x, y, width, height, format, type, pixels);
}

void PenWebFinish(void) {
    gBatch.Flush();
    gFrames.SendAll();
    glFinish();
}

// There is only the render mode, in which the call returns 0.
GLint PenWebRenderMode(GLenum) {
    return 0;
}

void PenWebSwapBuffers(void) {
    gBatch.Flush();
    gFrames.Swap();
    glutSwapBuffers();
}

// The page's calls.

void PenWebSetViewportScale(float scale) {
    gBatch.Flush();
    gViewportScale = scale;
    ApplyViewport();
}

void PenWebLoseSurface(void) {
    gKept.Lose();
}

// The next draw makes the renderer again, and the settings the frames keep (viewport, functions,
// clear values, line width) are all sent anew.
void PenWebRestoreSurface(void) {
    gOutput.Forget();
    gKept.Restore();
    gOutput.Apply(gFrames.Current());
}

void PenWebPaint(void) {
    gBatch.Flush();
    gFrames.Paint();
}

void PenWebInAnimationFrame(int inside) {
    gFrames.InAnimationFrame(inside != 0);
}

void PenWebCanvasCleared(void) {
    gFrames.CanvasCleared();
}

}  // extern "C"

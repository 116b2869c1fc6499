// The OpenGL 1.1 calls of GL/gl.h on WebGL. Blocks of vertices go through the Batch, which
// hands them here a piece at a time: one upload and a few draws with one shader, which does what
// the desktop's fixed pipeline does for these programs (the vertex colour times the bound
// texture at the vertex's coordinate; texture 0, or texturing off, samples a white texel).
// Calls that change what a batched draw would look like, or that need the picture, send the
// batch first.
#include <GLES2/gl2.h>

#include <cstddef>

#include "batch.h"
#include "kept_state.h"

extern "C" void glutSwapBuffers(void);

namespace {

// OpenGL 1.1's values for what WebGL does not know.
constexpr GLenum kLineSmooth = 0x0B20;

constexpr const char* kVertexShader = R"(
attribute vec3 position;
attribute vec4 colour;
attribute vec2 coordinate;
varying vec4 vColour;
varying vec2 vCoordinate;
void main() {
    gl_Position = vec4(position, 1.0);
    vColour = colour;
    vCoordinate = coordinate;
})";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D picture;
varying vec4 vColour;
varying vec2 vCoordinate;
void main() {
    gl_FragColor = vColour * texture2D(picture, vCoordinate);
})";

enum Attribute : GLuint { kPosition, kColour, kCoordinate };

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLenum ModeOf(pen_web::Shape shape) {
    switch (shape) {
        case pen_web::Shape::Triangles:
            return GL_TRIANGLES;
        case pen_web::Shape::Lines:
            return GL_LINES;
        case pen_web::Shape::LineStrip:
            return GL_LINE_STRIP;
        case pen_web::Shape::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// What the context holds, kept for a context that comes back after a loss.
pen_web::KeptState gKept;

class WebGlOutput final : public pen_web::Target {
public:
    void Flush(const pen_web::Vertex* vertices, uint32_t vertexCount, const pen_web::Draw* draws,
               uint32_t drawCount) override {
        if (gKept.Lost()) return;
        if (buffer_ == 0) Prepare();
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexCount * sizeof(pen_web::Vertex), vertices);
        for (uint32_t i = 0; i < drawCount; ++i) {
            Apply(draws[i].state);
            glDrawArrays(ModeOf(draws[i].shape), static_cast<GLint>(draws[i].first),
                         static_cast<GLsizei>(draws[i].count));
        }
    }

    // Until the first call, and after a context came back, nothing is known applied.
    void Apply(const pen_web::Settings& s) override {
        if (gKept.Lost()) return;
        const pen_web::Settings& a = applied_settings_;
        const bool all = !settingsKnown_;
        if (s.viewport[2] >= 0 &&
            (all || s.viewport[0] != a.viewport[0] || s.viewport[1] != a.viewport[1] ||
             s.viewport[2] != a.viewport[2] || s.viewport[3] != a.viewport[3])) {
            glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
        }
        if (all || s.blendSource != a.blendSource || s.blendDestination != a.blendDestination) {
            glBlendFunc(s.blendSource, s.blendDestination);
        }
        if (all || s.depthFunc != a.depthFunc) glDepthFunc(s.depthFunc);
        if (all || s.lineWidth != a.lineWidth) glLineWidth(s.lineWidth);
        if (all || s.clearDepth != a.clearDepth) glClearDepthf(s.clearDepth);
        if (all || s.clearColour[0] != a.clearColour[0] || s.clearColour[1] != a.clearColour[1] ||
            s.clearColour[2] != a.clearColour[2] || s.clearColour[3] != a.clearColour[3]) {
            glClearColor(s.clearColour[0], s.clearColour[1], s.clearColour[2], s.clearColour[3]);
        }
        applied_settings_ = s;
        settingsKnown_ = true;
    }

    void Clear(uint32_t mask) override {
        if (!gKept.Lost()) glClear(mask);
    }

    // WebGL wants the internal format to be the pixel format.
    void Picture(uint32_t texture, int32_t level, int32_t width, int32_t height, int32_t border,
                 uint32_t format, uint32_t type, const void* pixels) override {
        if (gKept.Lost()) return;
        BindForUpdate(texture);
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), width, height, border,
                     format, type, pixels);
    }

    void Parameter(uint32_t texture, uint32_t name, int32_t value) override {
        if (gKept.Lost()) return;
        BindForUpdate(texture);
        glTexParameteri(GL_TEXTURE_2D, name, value);
    }

    // The program's texture, bound in WebGL for a call on it.
    void BindForUpdate(GLuint texture) { Bind(gKept.WebGlTexture(texture)); }

    // A context given back has none of the objects made in it before.
    void Forget() {
        buffer_ = 0;
        white_ = 0;
        bound_ = 0;
        applied_ = false;
        settingsKnown_ = false;
    }

private:
    void Prepare() {
        const GLuint program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
        glBindAttribLocation(program, kPosition, "position");
        glBindAttribLocation(program, kColour, "colour");
        glBindAttribLocation(program, kCoordinate, "coordinate");
        glLinkProgram(program);
        glUseProgram(program);

        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, pen_web::Batch::kPieceVertices * sizeof(pen_web::Vertex),
                     nullptr, GL_DYNAMIC_DRAW);
        const GLsizei stride = sizeof(pen_web::Vertex);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(pen_web::Vertex, x)));
        glEnableVertexAttribArray(kColour);
        glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(pen_web::Vertex, rgba)));
        glEnableVertexAttribArray(kCoordinate);
        glVertexAttribPointer(kCoordinate, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(pen_web::Vertex, s)));

        glGenTextures(1, &white_);
        Bind(white_);
        const unsigned char texel[4] = {255, 255, 255, 255};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }

    void Apply(const pen_web::DrawState& state) {
        const GLuint texture = state.texture != 0 ? gKept.WebGlTexture(state.texture) : white_;
        if (texture != bound_) Bind(texture);
        if (!applied_ || state.blend != state_.blend) {
            state.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        }
        if (!applied_ || state.depth != state_.depth) {
            state.depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        }
        state_ = state;
        applied_ = true;
    }

    // bound_ and white_ are WebGL's names, the draws' textures the program's.
    void Bind(GLuint webGlTexture) {
        glBindTexture(GL_TEXTURE_2D, webGlTexture);
        bound_ = webGlTexture;
    }

    GLuint buffer_ = 0;
    GLuint white_ = 0;
    GLuint bound_ = 0;
    pen_web::DrawState state_;
    bool applied_ = false;
    pen_web::Settings applied_settings_;
    bool settingsKnown_ = false;
};

WebGlOutput gOutput;
pen_web::Frames gFrames(gOutput);
pen_web::Batch gBatch(gFrames);

struct Viewport {
    GLint x = 0, y = 0;
    GLsizei width = 0, height = 0;
};
Viewport gViewport;
float gViewportScale = 1.0f;

GLint Scaled(GLint value) {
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
    gBatch.Flush();
    gViewport = Viewport{x, y, width, height};
    ApplyViewport();
}

void PenWebSetViewportScale(float scale) {
    gBatch.Flush();
    gViewportScale = scale;
    ApplyViewport();
}

// The context went (glut_bridge.js): frames go on, drawn into nothing.
void PenWebLoseSurface(void) {
    gKept.Lose();
}

// The context came back, between frames: the next draw makes the renderer again, and the
// settings the frames keep (viewport, functions, clear values, line width) are all sent anew.
void PenWebRestoreSurface(void) {
    gOutput.Forget();
    gKept.Restore();
    gOutput.Apply(gFrames.Current());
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

// glut_bridge.js: at each of the page's animation frames, around every callback that runs in
// one, and when a resize has cleared the canvas.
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

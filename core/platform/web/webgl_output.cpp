/*
 * Sends batched vertices, textures and settings to WebGL through a single shader program. The
 * first Flush in a context has Prepare build the program, the vertex buffer and the white texture,
 * then uploads the vertices and applies each draw's state before drawing it. What was last sent is
 * remembered, so unchanged state costs no call. While kept_ reports the context lost, the public
 * calls send nothing; Forget then clears what was remembered, so that a new context is set up from
 * scratch.
 */
#include "webgl_output.h"

#include <cstddef>

namespace pen_web {

namespace {

// Positions pass through untouched, so vertices must arrive already in clip coordinates.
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

// GLSL ES gives fragment shaders no default float precision, so the precision line is required.
// The sampler is never set and so reads texture unit 0, the unit Bind works on.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D picture;
varying vec4 vColour;
varying vec2 vCoordinate;
void main() {
    gl_FragColor = vColour * texture2D(picture, vCoordinate);
})";

// The values 0, 1 and 2 are the attribute locations themselves, shared by the binding and the
// vertex pointers in Prepare.
enum Attribute : GLuint { kPosition, kColour, kCoordinate };

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLenum ModeOf(Shape shape) {
    switch (shape) {
        case Shape::Triangles:
            return GL_TRIANGLES;
        case Shape::Lines:
            return GL_LINES;
        case Shape::LineStrip:
            return GL_LINE_STRIP;
        case Shape::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

}  // namespace

// vertexCount must not exceed Batch::kPieceVertices, the size Prepare gave the buffer, because
// glBufferSubData cannot grow it. Each draw's first counts from the start of this upload.
void WebGlOutput::Flush(const Vertex* vertices, uint32_t vertexCount, const Draw* draws,
                        uint32_t drawCount) {
    if (kept_.Lost()) return;
    if (buffer_ == 0) Prepare();
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertexCount * sizeof(Vertex), vertices);
    for (uint32_t i = 0; i < drawCount; ++i) {
        Apply(draws[i].state);
        glDrawArrays(ModeOf(draws[i].shape), static_cast<GLint>(draws[i].first),
                     static_cast<GLsizei>(draws[i].count));
    }
}

void WebGlOutput::Apply(const Settings& s) {
    if (kept_.Lost()) return;
    const Settings& a = applied_settings_;
    const bool all = !settingsKnown_;
    // A negative width means there is no viewport to set. It is still remembered below, so the
    // next real width, say 640 after -1, differs and is sent.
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

void WebGlOutput::Clear(uint32_t mask) {
    if (!kept_.Lost()) glClear(mask);
}

void WebGlOutput::Picture(uint32_t texture, int32_t level, int32_t width, int32_t height,
                          int32_t border, uint32_t format, uint32_t type, const void* pixels) {
    if (kept_.Lost()) return;
    // This changes the bound texture between draws; bound_ follows it, so the next draw binds its
    // own texture again.
    BindForUpdate(texture);
    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), width, height, border, format,
                 type, pixels);
}

void WebGlOutput::Parameter(uint32_t texture, uint32_t name, int32_t value) {
    if (kept_.Lost()) return;
    BindForUpdate(texture);
    glTexParameteri(GL_TEXTURE_2D, name, value);
}

// Nothing is deleted, since the names died with their context. A zero buffer_ makes the next Flush
// call Prepare, and the two cleared flags make the old state_ and applied_settings_ count for
// nothing.
void WebGlOutput::Forget() {
    buffer_ = 0;
    white_ = 0;
    bound_ = 0;
    applied_ = false;
    settingsKnown_ = false;
}

void WebGlOutput::Prepare() {
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
    // Locations take effect only at linking, so they must be bound before glLinkProgram.
    glBindAttribLocation(program, kPosition, "position");
    glBindAttribLocation(program, kColour, "colour");
    glBindAttribLocation(program, kCoordinate, "coordinate");
    glLinkProgram(program);
    glUseProgram(program);

    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Only reserves the storage; Flush fills it. The buffer stays bound, so the pointers below are
    // set once per context.
    glBufferData(GL_ARRAY_BUFFER, Batch::kPieceVertices * sizeof(Vertex), nullptr, GL_DYNAMIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(kColour);
    // GL_TRUE maps the bytes 0 to 255 onto 0.0 to 1.0, so 51 reaches the shader as 0.2.
    glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
    glEnableVertexAttribArray(kCoordinate);
    glVertexAttribPointer(kCoordinate, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, s)));

    glGenTextures(1, &white_);
    Bind(white_);
    const unsigned char texel[4] = {255, 255, 255, 255};
    // The default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
}

void WebGlOutput::Apply(const DrawState& state) {
    // Texture changes are judged by bound_ rather than state_, because Picture and Parameter bind
    // textures too.
    const GLuint texture = state.texture != 0 ? kept_.WebGlTexture(state.texture) : white_;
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

void WebGlOutput::Bind(GLuint webGlTexture) {
    glBindTexture(GL_TEXTURE_2D, webGlTexture);
    bound_ = webGlTexture;
}

}  // namespace pen_web

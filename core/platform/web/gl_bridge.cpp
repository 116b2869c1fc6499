// What the browser's OpenGL emulation lacks or does differently, filled in on top of it:
// glRectf and glRenderMode are missing, GL_POLYGON is unsupported, one glBegin/glEnd block is
// limited to the emulation's vertex buffer, WebGL wants a texture's internal format to be its
// pixel format, and it samples texture 0 as opaque black where the desktop draws untextured.
//
// Inside a block the emulation keeps no current state: every glColor or glTexCoord call appends
// to an interleaved vertex stream, which must have the same layout for every vertex, and a
// block without texture coordinates reads stale ones. So every vertex is sent here with the
// current texture coordinate, as the desktop's GL gives it, and with a colour when the block
// sets colours itself.
#define PEN_WEB_GL_BRIDGE
#include <GL/gl.h>

namespace {

// Vertices per block handed to the emulation: well inside its buffer (2 MiB, up to 28 bytes a
// vertex) and its 16-bit quad indices, and a multiple of 2, 3 and 4 so that lines, triangles
// and quads split between whole primitives.
constexpr int kBlockVertices = 60000;

struct Vertex {
    GLfloat x, y, z;
    GLfloat red, green, blue, alpha;
    GLfloat s, t;
};

// The block being built: the emulation holds its vertices, this keeps only what a split has to
// repeat (the fan's centre, the strip's last two) and the current colour and texture coordinate.
struct Block {
    GLenum mode = GL_POINTS;
    bool open = false;
    bool loop = false;
    bool colours = false;  // the block sets colours between its vertices
    int count = 0;         // vertices in the emulation's current block
    Vertex first{}, previous{}, last{};
    Vertex current{0, 0, 0, 1, 1, 1, 1, 0, 0};
};

Block gBlock;

// Texturing as the program asked for it, and whether a real texture is bound: WebGL draws
// textured only with both.
bool gTexturing = false;
GLuint gTexture = 0;

void ApplyTexturing() {
    if (gTexturing && gTexture != 0) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void Send(const Vertex& v) {
    if (gBlock.colours) glColor4f(v.red, v.green, v.blue, v.alpha);
    glTexCoord2f(v.s, v.t);
    glVertex3f(v.x, v.y, v.z);
}

// Ends the emulation's block and starts the next one so that the primitive goes on unbroken.
void Split() {
    glEnd();
    glBegin(gBlock.mode);
    gBlock.count = 0;
    switch (gBlock.mode) {
        case GL_TRIANGLE_FAN:
            Send(gBlock.first);
            Send(gBlock.last);
            gBlock.count = 2;
            break;
        case GL_TRIANGLE_STRIP:
            // kBlockVertices is even, so the repeated pair keeps the strip's winding.
            Send(gBlock.previous);
            Send(gBlock.last);
            gBlock.count = 2;
            break;
        case GL_LINE_STRIP:
            Send(gBlock.last);
            gBlock.count = 1;
            break;
        default:
            break;
    }
}

void Switch(GLenum capability, bool on) {
    if (capability == GL_TEXTURE_2D) {
        gTexturing = on;
        ApplyTexturing();
    } else if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

}  // namespace

extern "C" {

void PenWebBegin(GLenum mode) {
    gBlock.loop = mode == GL_LINE_LOOP;
    // The desktop's renderers draw a convex polygon as the fan from its first vertex; a loop
    // becomes a strip closed at the end so that it can be split like one.
    if (mode == GL_POLYGON) mode = GL_TRIANGLE_FAN;
    if (mode == GL_LINE_LOOP) mode = GL_LINE_STRIP;
    if (mode == GL_QUAD_STRIP) mode = GL_TRIANGLE_STRIP;
    gBlock.mode = mode;
    gBlock.open = true;
    gBlock.colours = false;
    gBlock.count = 0;
    glBegin(mode);
}

void PenWebEnd(void) {
    if (gBlock.loop && gBlock.count > 0) Send(gBlock.first);
    gBlock.open = false;
    gBlock.loop = false;
    glEnd();
}

void PenWebVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (!gBlock.open) {
        glVertex3f(x, y, z);
        return;
    }
    if (gBlock.count == kBlockVertices) Split();
    Vertex v = gBlock.current;
    v.x = x;
    v.y = y;
    v.z = z;
    if (gBlock.count == 0) gBlock.first = v;
    gBlock.previous = gBlock.last;
    gBlock.last = v;
    ++gBlock.count;
    glTexCoord2f(v.s, v.t);
    glVertex3f(x, y, z);
}

void PenWebColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    gBlock.current.red = red;
    gBlock.current.green = green;
    gBlock.current.blue = blue;
    gBlock.current.alpha = alpha;
    if (gBlock.open) {
        gBlock.colours = true;
        // The colour belongs to the next vertex, and so to the next piece of a full block.
        if (gBlock.count == kBlockVertices) Split();
    }
    glColor4f(red, green, blue, alpha);
}

void PenWebTexCoord2f(GLfloat s, GLfloat t) {
    gBlock.current.s = s;
    gBlock.current.t = t;
}

void PenWebEnable(GLenum capability) {
    Switch(capability, true);
}

void PenWebDisable(GLenum capability) {
    Switch(capability, false);
}

void PenWebBindTexture(GLenum target, GLuint texture) {
    glBindTexture(target, texture);
    if (target != GL_TEXTURE_2D) return;
    gTexture = texture;
    ApplyTexturing();
}

void PenWebTexImage2D(GLenum target, GLint level, GLint, GLsizei width, GLsizei height,
                      GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    glTexImage2D(target, level, static_cast<GLint>(format), width, height, border, format, type,
                 pixels);
}

void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
    PenWebBegin(GL_POLYGON);
    PenWebVertex3f(x1, y1, 0.0f);
    PenWebVertex3f(x2, y1, 0.0f);
    PenWebVertex3f(x2, y2, 0.0f);
    PenWebVertex3f(x1, y2, 0.0f);
    PenWebEnd();
}

// There is only the render mode, in which the call returns 0.
GLint glRenderMode(GLenum) {
    return 0;
}

}  // extern "C"

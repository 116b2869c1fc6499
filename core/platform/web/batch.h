// The browser layer's immediate mode: glBegin/glEnd blocks turned into a few large draws.
//
// Every vertex is transformed here by the current matrices, once, and written into a buffer of
// bounded size together with its colour and texture coordinate. Consecutive blocks that draw
// with the same state (the texture sampled, blending, depth test) and the same kind of primitive
// (triangles, with quads and rectangles as triangles; lines) grow one draw; a fan or a line
// strip is a draw of its own. When the buffer or the list of draws is full, or the caller asks
// for it (a state change WebGL must see in order, a read-back, the swap), the buffer and its
// draws go to the Output in one piece. A primitive the buffer cuts goes on unbroken in the next
// piece: a fan restarts from its centre and its last vertex, a strip from its last vertex.
//
// The pieces go to Frames (frames.h), which says when each frame reaches WebGL.
//
// Plain C++ without GL, so that the batching is tested natively; WebGL is in the Output.
#pragma once

#include <cstdint>

namespace pen_web {

// The primitive modes of OpenGL 1.1 that the programs use, by their GL values.
enum Mode : uint32_t {
    kLines = 0x0001,
    kLineLoop = 0x0002,
    kLineStrip = 0x0003,
    kTriangles = 0x0004,
    kTriangleFan = 0x0006,
    kQuads = 0x0007,
    kPolygon = 0x0009,
};

// What one draw is made of, as WebGL draws it.
enum class Shape : uint8_t { Triangles, Lines, LineStrip, TriangleFan };

// Clip coordinates: the transforms offered (glOrtho and the affine ones) keep w at 1.
struct Vertex {
    float x, y, z;
    uint8_t rgba[4];
    float s, t;
};
static_assert(sizeof(Vertex) == 24, "the layout the shader's attributes read");

// A texture of 0 draws untextured.
struct DrawState {
    uint32_t texture = 0;
    bool blend = false;
    bool depth = false;
    bool operator==(const DrawState& o) const {
        return texture == o.texture && blend == o.blend && depth == o.depth;
    }
};

struct Draw {
    Shape shape;
    DrawState state;
    uint32_t first, count;
};

class Output {
public:
    virtual void Flush(const Vertex* vertices, uint32_t vertexCount, const Draw* draws,
                       uint32_t drawCount) = 0;

protected:
    ~Output() = default;
};

// Column-major, as GL keeps them.
struct Matrix {
    float m[16];
};

class Batch {
public:
    static constexpr uint32_t kPieceVertices = 1u << 16;
    static constexpr uint32_t kMaxDraws = 1024;
    static constexpr int kModelviewDepth = 32;
    static constexpr int kProjectionDepth = 4;

    explicit Batch(Output& output);

    // Sends what has been batched, if anything.
    void Flush();

    void Begin(uint32_t mode);
    void End();
    void Vertex3f(float x, float y, float z);
    void Color4f(float red, float green, float blue, float alpha);
    void TexCoord2f(float s, float t);
    // The polygon (x1, y1), (x2, y1), (x2, y2), (x1, y2) at z = 0.
    void Rectf(float x1, float y1, float x2, float y2);

    // Blocks begun from now on draw with these.
    void SetTexturing(bool on) { texturing_ = on; }
    void BindTexture(uint32_t texture) { bound_ = texture; }
    // The texture bound last, whether or not texturing is on: what a texture call changes.
    uint32_t BoundTexture() const { return bound_; }
    void SetBlend(bool on) { state_.blend = on; }
    void SetDepthTest(bool on) { state_.depth = on; }

    // The matrix mode is the GL value of GL_MODELVIEW or GL_PROJECTION.
    void MatrixMode(uint32_t mode);
    void LoadIdentity();
    void MultMatrix(const Matrix& by);
    void Translate(float x, float y, float z);
    void Rotate(float degrees, float x, float y, float z);
    void Ortho(double left, double right, double bottom, double top, double near, double far);
    void PushMatrix();
    void PopMatrix();

private:
    struct Stack {
        Matrix* levels;
        int depth, top;
    };
    Stack& Current() { return mode_ == kProjectionMode ? projection_ : modelview_; }
    Matrix& Top() { return Current().levels[Current().top]; }
    // Appends whole triangles or lines, to the last draw if it has the same shape and state.
    void Emit(const Vertex* v, uint32_t count);
    // One vertex of the open fan or strip.
    void Stream(const Vertex& v);
    void StartDraw(Shape shape);
    void Put(const Vertex& v) {
        vertices_[vertexCount_++] = v;
        ++draws_[drawCount_ - 1].count;
    }
    void Send();

    // GL_MODELVIEW and GL_PROJECTION.
    static constexpr uint32_t kModelviewMode = 0x1700;
    static constexpr uint32_t kProjectionMode = 0x1701;

    Output& output_;
    Vertex vertices_[kPieceVertices];
    Draw draws_[kMaxDraws];
    uint32_t vertexCount_ = 0;
    uint32_t drawCount_ = 0;

    Matrix modelviewLevels_[kModelviewDepth];
    Matrix projectionLevels_[kProjectionDepth];
    Stack modelview_{modelviewLevels_, kModelviewDepth, 0};
    Stack projection_{projectionLevels_, kProjectionDepth, 0};
    uint32_t mode_ = kModelviewMode;
    Matrix transform_;  // projection times modelview, made at glBegin
    bool transformStale_ = true;

    Vertex current_{0, 0, 0, {255, 255, 255, 255}, 0, 0};
    bool texturing_ = false;
    uint32_t bound_ = 0;
    DrawState state_;

    // The open block.
    bool open_ = false;
    uint32_t blockMode_ = 0;
    Shape shape_ = Shape::Lines;
    DrawState blockState_;
    Vertex pending_[4];  // a triangle, quad or line not complete yet
    int pendingCount_ = 0;
    Vertex first_{};         // a fan's centre, a loop's start
    Vertex last_{};          // the latest vertex of a fan or strip
    uint32_t streamed_ = 0;  // vertices of the fan or strip so far, over every piece
};

}  // namespace pen_web

/*
 * Vertices enter through Vertex3f, which transforms them by the matrix product Begin prepared,
 * then hands them to Emit once a line, triangle or quad is complete, or straight to Stream for
 * fans and strips. Both append through Put, so a draw's vertices are contiguous and the newest
 * draw ends the array. Send empties vertices and draws together, since a draw's first index only
 * has meaning in the array it was made for. State and matrices are read at Begin, so a change made
 * inside a block waits for the next one.
 */
#include "batch.h"

#include <cmath>
#include <cstring>

namespace pen_web {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Matrix kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// The product applies b to a point first, then a. The result is a separate matrix, so a caller may
// assign it over an operand, as MultMatrix does.
Matrix Product(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            r.m[column * 4 + row] = sum;
        }
    }
    return r;
}

// GL turns a float colour into a byte by rounding to the nearest.
uint8_t ColourByte(float c) {
    // 0.5 becomes 127.5 and rounds to 128. Without the clamp 1.5 would come to 383, more than a
    // byte holds.
    const float clamped = c < 0 ? 0 : (c > 1 ? 1 : c);
    return static_cast<uint8_t>(std::lround(clamped * 255.0f));
}

bool Same(const Vertex& a, const Vertex& b) {
    // Comparing bytes works because the 24 bytes of a Vertex are all fields, with no padding
    // between them.
    return std::memcmp(&a, &b, sizeof(Vertex)) == 0;
}

// The fewest vertices a draw of the shape needs to draw anything.
uint32_t Least(Shape shape) {
    return shape == Shape::TriangleFan ? 3 : 2;
}

}  // namespace

Batch::Batch(Output& output) : output_(output) {
    modelviewLevels_[0] = kIdentity;
    projectionLevels_[0] = kIdentity;
}

void Batch::Send() {
    if (vertexCount_ > 0) output_.Flush(vertices_, vertexCount_, draws_, drawCount_);
    vertexCount_ = 0;
    drawCount_ = 0;
}

void Batch::Flush() {
    // Nothing outside a block may reach WebGL before the block's end anyway.
    if (!open_) Send();
}

void Batch::StartDraw(Shape shape) {
    // This comes before the draw is written because Send resets vertexCount_, which becomes the
    // draw's first index.
    if (drawCount_ == kMaxDraws) Send();
    draws_[drawCount_++] = Draw{shape, blockState_, vertexCount_, 0};
}

void Batch::Emit(const Vertex* v, uint32_t count) {
    // Sending before the append keeps a primitive whole: after 10922 quads the buffer holds 65532
    // vertices, and six more would pass 65536.
    if (vertexCount_ + count > kPieceVertices) Send();
    const bool joins = drawCount_ > 0 && draws_[drawCount_ - 1].shape == shape_ &&
                       draws_[drawCount_ - 1].state == blockState_;
    if (!joins) StartDraw(shape_);
    for (uint32_t i = 0; i < count; ++i) Put(v[i]);
}

void Batch::Stream(const Vertex& v) {
    // A fan's vertex repeating the one before it adds a triangle without area; the next
    // triangle is the same from either copy.
    if (shape_ == Shape::TriangleFan && streamed_ > 0 && Same(v, last_)) return;
    if (streamed_ == 0) {
        if (vertexCount_ == kPieceVertices) Send();
        StartDraw(shape_);
        first_ = v;
    } else if (vertexCount_ == kPieceVertices) {
        Send();
        StartDraw(shape_);
        if (shape_ == Shape::TriangleFan) Put(first_);
        // After one vertex a fan's centre is also its last vertex and is put only once. With
        // centre A and last vertex D, the new piece opens A, D, and the next vertex E completes
        // triangle A D E.
        if (shape_ != Shape::TriangleFan || streamed_ > 1) Put(last_);
    }
    Put(v);
    last_ = v;
    ++streamed_;
}

void Batch::Begin(uint32_t mode) {
    if (open_) return;
    switch (mode) {
        case kLines:
            shape_ = Shape::Lines;
            break;
        case kLineLoop:
        case kLineStrip:
            shape_ = Shape::LineStrip;
            break;
        case kTriangles:
        case kQuads:
            shape_ = Shape::Triangles;
            break;
        case kTriangleFan:
        case kPolygon:
            shape_ = Shape::TriangleFan;
            break;
        default:
            return;  // not a mode this layer draws: the block's vertices are dropped
    }
    // Matrix calls only mark the product stale, so a run of them costs one multiplication here,
    // and blocks under unchanged matrices cost none.
    if (transformStale_) {
        transform_ =
            Product(projection_.levels[projection_.top], modelview_.levels[modelview_.top]);
        transformStale_ = false;
    }
    open_ = true;
    blockMode_ = mode;
    blockState_ = state_;
    // With texturing off the bound texture is left out of the state, so untextured blocks can
    // share a draw whatever is bound.
    blockState_.texture = texturing_ ? bound_ : 0;
    pendingCount_ = 0;
    streamed_ = 0;
}

void Batch::End() {
    if (!open_) return;
    // A loop A B C is streamed as the strip A B C A.
    if (blockMode_ == kLineLoop && streamed_ > 1) Stream(first_);
    open_ = false;
    // A fan or strip too short to draw anything, or the piece of one that a full buffer left
    // behind with only the vertices it repeats.
    if ((shape_ == Shape::TriangleFan || shape_ == Shape::LineStrip) && streamed_ > 0) {
        const Draw& last = draws_[drawCount_ - 1];
        if (last.count < Least(shape_)) {
            // The short draw is the newest, so cutting the array back to its first index removes
            // its vertices and no others.
            vertexCount_ = last.first;
            --drawCount_;
        }
    }
}

void Batch::Vertex3f(float x, float y, float z) {
    if (!open_) return;
    const float* m = transform_.m;
    Vertex v = current_;
    v.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    v.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    v.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    switch (shape_) {
        case Shape::TriangleFan:
        case Shape::LineStrip:
            Stream(v);
            return;
        case Shape::Lines:
            pending_[pendingCount_++] = v;
            if (pendingCount_ == 2) {
                Emit(pending_, 2);
                pendingCount_ = 0;
            }
            return;
        case Shape::Triangles:
            pending_[pendingCount_++] = v;
            // Triangles leave at 3, so only quads reach the branch for 4. Vertices of an
            // incomplete primitive are dropped when the next Begin resets the count.
            if (blockMode_ == kTriangles && pendingCount_ == 3) {
                Emit(pending_, 3);
                pendingCount_ = 0;
            } else if (pendingCount_ == 4) {
                // The quad as the fan from its first corner.
                const Vertex triangles[6] = {pending_[0], pending_[1], pending_[2],
                                             pending_[0], pending_[2], pending_[3]};
                Emit(triangles, 6);
                pendingCount_ = 0;
            }
            return;
    }
}

void Batch::Color4f(float red, float green, float blue, float alpha) {
    current_.rgba[0] = ColourByte(red);
    current_.rgba[1] = ColourByte(green);
    current_.rgba[2] = ColourByte(blue);
    current_.rgba[3] = ColourByte(alpha);
}

void Batch::TexCoord2f(float s, float t) {
    current_.s = s;
    current_.t = t;
}

void Batch::Rectf(float x1, float y1, float x2, float y2) {
    // Inside a block the Begin below would be ignored, and End would close the caller's block.
    if (open_) return;
    Begin(kQuads);
    Vertex3f(x1, y1, 0);
    Vertex3f(x2, y1, 0);
    Vertex3f(x2, y2, 0);
    Vertex3f(x1, y2, 0);
    End();
}

void Batch::MatrixMode(uint32_t mode) {
    mode_ = mode;
}

void Batch::LoadIdentity() {
    Top() = kIdentity;
    transformStale_ = true;
}

void Batch::MultMatrix(const Matrix& by) {
    // Multiplying on the right makes the latest call act first: Translate then Rotate turns a
    // point, then moves it.
    Top() = Product(Top(), by);
    transformStale_ = true;
}

void Batch::Translate(float x, float y, float z) {
    Matrix t = kIdentity;
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    MultMatrix(t);
}

void Batch::Rotate(float degrees, float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // An axis of zero length has no direction, and dividing by it would fill the matrix with NaN.
    if (length == 0) return;
    x /= length;
    y /= length;
    z /= length;
    const float radians = degrees * static_cast<float>(kPi / 180.0);
    const float c = std::cos(radians), s = std::sin(radians), d = 1 - c;
    const Matrix r{{x * x * d + c, y * x * d + z * s, x * z * d - y * s, 0,  //
                    x * y * d - z * s, y * y * d + c, y * z * d + x * s, 0,  //
                    x * z * d + y * s, y * z * d - x * s, z * z * d + c, 0,  //
                    0, 0, 0, 1}};
    MultMatrix(r);
}

void Batch::Ortho(double left, double right, double bottom, double top, double near, double far) {
    Matrix o = kIdentity;
    // With left 0 and right 800 the scale is 0.0025 and the offset -1, so x = 0 lands on -1 and x
    // = 800 on 1.
    o.m[0] = static_cast<float>(2 / (right - left));
    o.m[5] = static_cast<float>(2 / (top - bottom));
    o.m[10] = static_cast<float>(-2 / (far - near));
    o.m[12] = static_cast<float>(-(right + left) / (right - left));
    o.m[13] = static_cast<float>(-(top + bottom) / (top - bottom));
    o.m[14] = static_cast<float>(-(far + near) / (far - near));
    MultMatrix(o);
}

// A push past the stack's depth or a pop of its last level is an error GL ignores.
void Batch::PushMatrix() {
    Stack& s = Current();
    if (s.top + 1 == s.depth) return;
    // The copy leaves the top matrix equal to what it was, so the product stays valid; only a pop
    // has to mark it stale.
    s.levels[s.top + 1] = s.levels[s.top];
    ++s.top;
}

void Batch::PopMatrix() {
    Stack& s = Current();
    if (s.top == 0) return;
    --s.top;
    transformStale_ = true;
}

}  // namespace pen_web

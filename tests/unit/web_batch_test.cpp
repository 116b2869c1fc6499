// The browser layer's batching, natively: what it hands WebGL, read back as the triangles and
// line segments those draws make, against the primitives the calls describe.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/batch.h"

namespace {

using pen_web::Batch;
using pen_web::Draw;
using pen_web::DrawState;
using pen_web::Shape;
using pen_web::Vertex;

// Equality is exact, with no tolerance. Tests that compare whole primitives therefore need
// coordinates that survive the batch bit for bit, which is why they draw points from PointAt and
// set no matrices.
struct Point {
    float x, y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// A triangle (three points) or a line segment (two), with the state it is drawn with.
struct Primitive {
    // Order counts in the comparison: the same triangle starting from another corner is a
    // different Primitive.
    std::vector<Point> points;
    DrawState state;
    bool operator==(const Primitive& o) const { return points == o.points && state == o.state; }
};

// Lets gtest print a failing primitive in readable form. It is found through the namespace of
// Primitive, so it has to stay in the same one.
std::ostream& operator<<(std::ostream& out, const Primitive& p) {
    out << "{";
    for (const Point& q : p.points) out << "(" << q.x << "," << q.y << ")";
    return out << " texture " << p.state.texture << " blend " << p.state.blend << " depth "
               << p.state.depth << "}";
}

class Recorder final : public pen_web::Output {
public:
    // Turns one piece back into separate primitives. All that the tests look at later is copied
    // out before returning, so nothing here depends on how long the caller's arrays stay valid.
    void Flush(const Vertex* vertices, uint32_t vertexCount, const Draw* draws,
               uint32_t drawCount) override {
        ++pieces;
        sent.insert(sent.end(), vertices, vertices + vertexCount);
        largestPiece = std::max(largestPiece, vertexCount);
        vertexTotal += vertexCount;
        for (uint32_t d = 0; d < drawCount; ++d) {
            const Draw& draw = draws[d];
            ++drawTotal;
            // A draw's first vertex is an offset into this piece, so the indices given to add
            // count from the start of the draw, not of the piece.
            const Vertex* v = vertices + draw.first;
            auto add = [&](std::initializer_list<uint32_t> at) {
                Primitive p{{}, draw.state};
                for (uint32_t i : at) p.points.push_back({v[i].x, v[i].y});
                drawn.push_back(p);
            };
            switch (draw.shape) {
                case Shape::Triangles:
                    EXPECT_EQ(draw.count % 3, 0u);
                    // The bound is written as an addition because count is unsigned: count - 2
                    // would wrap for an empty draw. A count of 6 gives the triangles at 0 and 3.
                    for (uint32_t i = 0; i + 2 < draw.count; i += 3) add({i, i + 1, i + 2});
                    break;
                case Shape::Lines:
                    EXPECT_EQ(draw.count % 2, 0u);
                    for (uint32_t i = 0; i + 1 < draw.count; i += 2) add({i, i + 1});
                    break;
                case Shape::LineStrip:
                    for (uint32_t i = 0; i + 1 < draw.count; ++i) add({i, i + 1});
                    break;
                case Shape::TriangleFan:
                    // Every triangle shares vertex 0: a count of 5 gives (0,1,2), (0,2,3) and
                    // (0,3,4).
                    for (uint32_t i = 1; i + 1 < draw.count; ++i) add({0, i, i + 1});
                    break;
            }
        }
    }
    // Gathered over all pieces in the order drawn, so a comparison with Expected does not depend
    // on where the batch cut its pieces.
    std::vector<Primitive> drawn;
    // The raw vertices, colours included, even those that no primitive ends up using.
    std::vector<Vertex> sent;
    int pieces = 0;
    int drawTotal = 0;
    uint32_t largestPiece = 0;
    uint32_t vertexTotal = 0;
};

struct Fixture {
    // Declared before the batch, which is built on it, so that it is constructed first and
    // destroyed last.
    Recorder out;
    std::unique_ptr<Batch> gl = std::make_unique<Batch>(out);
    // Sends what the batch still holds. Results read from out before this call may lack the last
    // blocks.
    void Finish() { gl->Flush(); }
};

constexpr uint32_t kPiece = Batch::kPieceVertices;

// Distinct points, exact in float.
Point PointAt(uint32_t i) {
    // Dividing by a power of two loses nothing in float. Index 1025 gives (1/1024, 1/1024): the
    // remainder picks x and the quotient y.
    return {static_cast<float>(i % 1024) / 1024.0f, static_cast<float>(i / 1024) / 1024.0f};
}

// What the calls describe, made straight from their vertices.
struct Expected {
    std::vector<Primitive> primitives;
    // Copied into each primitive as it is added. Tests that leave it alone expect draws in the
    // default state.
    DrawState state;
    void Triangle(Point a, Point b, Point c) { primitives.push_back({{a, b, c}, state}); }
    void Segment(Point a, Point b) { primitives.push_back({{a, b}, state}); }
};

// Uses the colour, matrices and settings in force at the call; only the mode and positions come
// from the arguments.
void Block(Batch& gl, uint32_t mode, const std::vector<Point>& points) {
    gl.Begin(mode);
    for (const Point& p : points) gl.Vertex3f(p.x, p.y, 0);
    gl.End();
}

std::vector<Point> Points(uint32_t from, uint32_t count) {
    std::vector<Point> points;
    for (uint32_t i = 0; i < count; ++i) points.push_back(PointAt(from + i));
    return points;
}

// The reference the batch is held to, worked out with no notion of pieces. Vertices left over
// after the last whole primitive add nothing, and the bounds add to i rather than subtract from n,
// so an empty list is fine.
void Describe(Expected& e, uint32_t mode, const std::vector<Point>& p) {
    const size_t n = p.size();
    switch (mode) {
        case pen_web::kLines:
            for (size_t i = 0; i + 1 < n; i += 2) e.Segment(p[i], p[i + 1]);
            break;
        case pen_web::kLineStrip:
        case pen_web::kLineLoop:
            for (size_t i = 0; i + 1 < n; ++i) e.Segment(p[i], p[i + 1]);
            // The closing segment. Two points give two segments, there and back, while a single
            // point gives none.
            if (mode == pen_web::kLineLoop && n > 1) e.Segment(p[n - 1], p[0]);
            break;
        case pen_web::kTriangles:
            for (size_t i = 0; i + 2 < n; i += 3) e.Triangle(p[i], p[i + 1], p[i + 2]);
            break;
        case pen_web::kQuads:
            for (size_t i = 0; i + 3 < n; i += 4) {
                // The split runs along the diagonal from the first corner to the third. As points
                // are compared in order, the batch must cut its quads the same way.
                e.Triangle(p[i], p[i + 1], p[i + 2]);
                e.Triangle(p[i], p[i + 2], p[i + 3]);
            }
            break;
        case pen_web::kPolygon:
        case pen_web::kTriangleFan:
            for (size_t i = 1; i + 1 < n; ++i) e.Triangle(p[0], p[i], p[i + 1]);
            break;
    }
}

// Blocks of the given modes and sizes, one after the other, each with fresh points.
struct Scene {
    std::string name;
    std::vector<std::pair<uint32_t, uint32_t>> blocks;  // mode, vertex count
};

TEST(WebBatch, PrimitivesCrossingPiecesAreDrawnWhole) {
    // Most scenes use a first block as filler, to put the next block's start a chosen distance
    // from the piece's end. With kPiece - 4 vertices used, the four free places would hold a
    // quad's corners but not the six vertices of its two triangles. The fillers consist of whole
    // primitives only if kPiece is even and one more than a multiple of three.
    const Scene scenes[] = {
        {"fan over two pieces", {{pen_web::kPolygon, 2 * kPiece + 7}}},
        {"fan whose centre ends a piece",
         {{pen_web::kTriangles, kPiece - 1}, {pen_web::kTriangleFan, 40}}},
        {"fan whose second vertex ends a piece",
         {{pen_web::kLines, kPiece - 2}, {pen_web::kTriangleFan, 40}}},
        {"strip over a piece", {{pen_web::kLineStrip, kPiece + 3}}},
        {"loop over a piece", {{pen_web::kLineLoop, kPiece + 1}}},
        {"triangle two vertices short of the piece's end",
         {{pen_web::kLines, kPiece - 2}, {pen_web::kTriangles, 9}}},
        {"quad four short", {{pen_web::kLines, kPiece - 4}, {pen_web::kQuads, 8}}},
        {"line one short", {{pen_web::kTriangles, kPiece - 1}, {pen_web::kLines, 6}}},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        Fixture f;
        Expected e;
        // Runs on across the blocks of a scene, so a vertex wrongly taken from an earlier block
        // cannot compare equal by chance.
        uint32_t next = 0;
        for (const auto& [mode, count] : scene.blocks) {
            const std::vector<Point> points = Points(next, count);
            next += count;
            Block(*f.gl, mode, points);
            Describe(e, mode, points);
        }
        f.Finish();
        // Shows that the scene really did cross a boundary; without it the comparison could pass
        // with everything in one piece.
        EXPECT_GT(f.out.pieces, 1);
        EXPECT_LE(f.out.largestPiece, kPiece);
        ASSERT_EQ(f.out.drawn.size(), e.primitives.size());
        EXPECT_EQ(f.out.drawn, e.primitives);
    }
}

// Two quads, with one change between them: only blocks drawn alike share a draw.
TEST(WebBatch, MergesBlocksOnlyWhenTheyDrawAlike) {
    struct Case {
        const char* change;
        std::function<void(Batch&)> apply;
        int draws;
    };
    // Colour and matrix changes end up in the vertices themselves, so they need no new draw. The
    // other changes alter the state of the draw and must split it.
    const Case cases[] = {
        {"nothing", [](Batch&) {}, 1},
        {"colour", [](Batch& gl) { gl.Color4f(1, 0, 0, 0.5f); }, 1},
        {"matrix", [](Batch& gl) { gl.Translate(0.25f, 0, 0); }, 1},
        {"another texture", [](Batch& gl) { gl.BindTexture(6); }, 2},
        {"texturing off", [](Batch& gl) { gl.SetTexturing(false); }, 2},
        {"blending off", [](Batch& gl) { gl.SetBlend(false); }, 2},
        {"depth test off", [](Batch& gl) { gl.SetDepthTest(false); }, 2},
        {"texture 0", [](Batch& gl) { gl.BindTexture(0); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Fixture f;
        // Everything starts switched on and with a texture bound, so that each later change is a
        // real one.
        f.gl->SetTexturing(true);
        f.gl->BindTexture(5);
        f.gl->SetBlend(true);
        f.gl->SetDepthTest(true);
        Block(*f.gl, pen_web::kQuads, Points(0, 4));
        c.apply(*f.gl);
        Block(*f.gl, pen_web::kQuads, Points(4, 4));
        f.Finish();
        EXPECT_EQ(f.out.drawTotal, c.draws);
        // Two quads of two triangles each, however many draws carry them. The first must keep
        // texture 5: a change made after a block may not reach back into it.
        ASSERT_EQ(f.out.drawn.size(), 4u);
        EXPECT_EQ(f.out.drawn[0].state.texture, 5u);
    }
    // Untextured blocks draw alike whatever texture is bound, and with no texture at all.
    Fixture f;
    // Texturing was never switched on in this fixture, so both blocks are recorded with texture 0,
    // and the rectangle joins the quad's draw.
    f.gl->BindTexture(5);
    Block(*f.gl, pen_web::kQuads, Points(0, 4));
    f.gl->BindTexture(6);
    f.gl->Rectf(0, 0, 0.5f, 0.5f);
    f.Finish();
    EXPECT_EQ(f.out.drawTotal, 1);
    EXPECT_EQ(f.out.drawn.back().state.texture, 0u);
    // Fans and strips are draws of their own; lines after lines join.
    Fixture g;
    Block(*g.gl, pen_web::kPolygon, Points(0, 5));
    Block(*g.gl, pen_web::kPolygon, Points(5, 5));
    Block(*g.gl, pen_web::kLines, Points(10, 2));
    Block(*g.gl, pen_web::kLines, Points(12, 2));
    g.Finish();
    // One draw for each polygon, and one for the two line blocks together.
    EXPECT_EQ(g.out.drawTotal, 3);
}

// Each curve point of a fill comes twice: the fan keeps one of each, and no triangle with area
// is lost. Other primitives keep every vertex.
TEST(WebBatch, FansDropOnlyRepeatedVertices) {
    Fixture f;
    std::vector<Point> doubled;
    // Gives p0, p0, p1, p1 and so on: 100 vertices go in, and 50 must come out, making 48
    // triangles.
    for (const Point& p : Points(0, 50)) doubled.insert(doubled.end(), {p, p});
    Block(*f.gl, pen_web::kPolygon, doubled);
    f.Finish();
    Expected e;
    Describe(e, pen_web::kPolygon, Points(0, 50));
    EXPECT_EQ(f.out.drawn, e.primitives);
    EXPECT_EQ(f.out.vertexTotal, 50u);

    // A repeat in another colour starts triangles of another colour: it stays.
    Fixture g;
    g.gl->Begin(pen_web::kTriangleFan);
    g.gl->Vertex3f(0, 0, 0);
    g.gl->Vertex3f(0.5f, 0, 0);
    g.gl->Color4f(1, 0, 0, 1);
    g.gl->Vertex3f(0.5f, 0, 0);
    g.gl->Vertex3f(0.5f, 0.5f, 0);
    g.gl->End();
    Block(*g.gl, pen_web::kLines, {{0, 0}, {0, 0}});
    g.Finish();
    // All four fan vertices, as the repeat differs in colour, plus both ends of the line, although
    // they coincide.
    EXPECT_EQ(g.out.vertexTotal, 6u);
}

// Vertices reach WebGL in clip coordinates: the projection times the modelview, applied once.
TEST(WebBatch, AppliesTheMatricesOnce) {
    struct Case {
        const char* matrices;
        std::function<void(Batch&)> apply;
        Point vertex, clip;
    };
    constexpr uint32_t kModelview = 0x1700, kProjection = 0x1701;
    // Maps a 640 by 480 window with y pointing down: x becomes x / 320 - 1 and y becomes 1 - y /
    // 240, so (160, 120) lands on (-0.5, 0.5). It leaves the modelview selected, which the cases
    // rely on for their own calls.
    auto window = [](Batch& gl) {
        gl.MatrixMode(kProjection);
        gl.LoadIdentity();
        gl.Ortho(0, 640, 480, 0, 0, 1);
        gl.MatrixMode(kModelview);
        gl.LoadIdentity();
    };
    const Case cases[] = {
        {"window", window, {160, 120}, {-0.5f, 0.5f}},
        {"window and a translation",
         [&](Batch& gl) {
             window(gl);
             gl.Translate(160, 120, 0);
         },
         {160, 120},
         {0, 0}},
        {"a pushed translation and turn, popped",
         [&](Batch& gl) {
             window(gl);
             gl.Translate(160, 0, 0);
             gl.PushMatrix();
             // Large enough that a pop that failed to undo it would move the result far outside
             // the tolerance.
             gl.Translate(1000, 0, 0);
             gl.Rotate(90, 0, 0, 1);
             gl.PopMatrix();
         },
         {160, 120},
         {0, 0.5f}},
        {"a turn by a quarter",
         [&](Batch& gl) {
             window(gl);
             gl.Translate(320, 240, 0);
             // The last call acts on the vertex first: (0, 160) turns to (-160, 0), then moves to
             // (160, 240), which is (-0.5, 0) in clip coordinates.
             gl.Rotate(90, 0, 0, 1);
         },
         {0, 160},
         {-0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matrices);
        Fixture f;
        c.apply(*f.gl);
        // One segment here and two triangles from the rectangle make the three primitives. All
        // their points coincide, so checking the first point of each is enough, and Rectf is held
        // to the same transform as Vertex3f.
        Block(*f.gl, pen_web::kLines, {c.vertex, c.vertex});
        f.gl->Rectf(c.vertex.x, c.vertex.y, c.vertex.x, c.vertex.y);
        f.Finish();
        ASSERT_EQ(f.out.drawn.size(), 3u);
        for (const Primitive& p : f.out.drawn) {
            EXPECT_NEAR(p.points[0].x, c.clip.x, 1e-6);
            EXPECT_NEAR(p.points[0].y, c.clip.y, 1e-6);
        }
    }
}

// GL rounds a colour to the nearest byte, after clamping it to [0, 1]: truncation would make
// half grey 127 and darken every blended edge by one step.
TEST(WebBatch, ColoursRoundToTheNearestByte) {
    // Half is 127.5 on the byte scale and goes up to 128; 0.999 is 254.7 and goes to 255. The last
    // two entries lie outside the range and test the clamp.
    const std::pair<float, uint8_t> cases[] = {
        {0.5f, 128}, {0.3f, 77}, {0.999f, 255}, {0.2f, 51}, {0, 0}, {1, 255}, {-0.5f, 0}, {2, 255},
    };
    for (const auto& [value, byte] : cases) {
        SCOPED_TRACE(value);
        Fixture f;
        f.gl->Color4f(value, value, value, value);
        Block(*f.gl, pen_web::kLines, Points(0, 2));
        f.Finish();
        ASSERT_EQ(f.out.sent.size(), 2u);
        // Read from sent because a Primitive keeps no colours. Alpha is checked along with the
        // other channels.
        for (const Vertex& v : f.out.sent) {
            for (uint8_t channel : v.rgba) EXPECT_EQ(channel, byte);
        }
    }
}

// The shortest fans and strips that draw anything are drawn; shorter ones leave nothing behind
// for the block after them.
TEST(WebBatch, TheShortestFansAndStripsAreDrawn) {
    // The first four blocks draw something; the last four are one vertex short of it.
    const std::pair<uint32_t, uint32_t> blocks[] = {
        {pen_web::kTriangleFan, 3}, {pen_web::kPolygon, 3},     {pen_web::kLineStrip, 2},
        {pen_web::kLineLoop, 2},    {pen_web::kTriangleFan, 2}, {pen_web::kPolygon, 1},
        {pen_web::kLineStrip, 1},   {pen_web::kLineLoop, 1},
    };
    for (const auto& [mode, count] : blocks) {
        SCOPED_TRACE(std::to_string(mode) + " of " + std::to_string(count));
        Fixture f;
        Expected e;
        Block(*f.gl, mode, Points(0, count));
        Describe(e, mode, Points(0, count));
        // Vertices left over from the short block would show up here, as extra or altered
        // segments.
        Block(*f.gl, pen_web::kLines, Points(10, 2));
        Describe(e, pen_web::kLines, Points(10, 2));
        f.Finish();
        EXPECT_EQ(f.out.drawn, e.primitives);
        // A single primitive means that only the line block drew, so the short block's vertices
        // must not have been sent either.
        if (e.primitives.size() == 1) EXPECT_EQ(f.out.vertexTotal, 2u);
    }
}

// Each block draws with the matrices in force at its glBegin: a pop brings back the level
// below for the blocks after it, in either stack.
TEST(WebBatch, APopRestoresTheTransformForTheBlocksAfterIt) {
    constexpr uint32_t kModelview = 0x1700, kProjection = 0x1701;
    Fixture f;
    Batch& gl = *f.gl;
    std::vector<Point> expected;
    // Each call yields exactly one segment with both ends alike, which keeps expected in step with
    // drawn, index by index.
    auto draw = [&](Point vertex, Point clip) {
        Block(gl, pen_web::kLines, {vertex, vertex});
        expected.push_back(clip);
    };
    gl.MatrixMode(kProjection);
    gl.Ortho(0, 640, 480, 0, 0, 1);
    gl.MatrixMode(kModelview);
    draw({160, 120}, {-0.5f, 0.5f});
    gl.PushMatrix();
    gl.Translate(160, 0, 0);
    draw({160, 120}, {0, 0.5f});
    gl.PushMatrix();
    gl.Translate(160, 0, 0);
    draw({160, 120}, {0.5f, 0.5f});
    gl.PopMatrix();
    draw({160, 120}, {0, 0.5f});
    gl.PopMatrix();
    draw({160, 120}, {-0.5f, 0.5f});
    gl.MatrixMode(kProjection);
    gl.PushMatrix();
    // Both pops have already returned the modelview to its starting state, so with an identity
    // projection the vertex comes through unchanged.
    gl.LoadIdentity();
    gl.MatrixMode(kModelview);
    draw({0.25f, 0.25f}, {0.25f, 0.25f});
    // Push and pop act on the stack selected by MatrixMode, so the projection has to be selected
    // again before its pop.
    gl.MatrixMode(kProjection);
    gl.PopMatrix();
    gl.MatrixMode(kModelview);
    draw({160, 120}, {-0.5f, 0.5f});
    f.Finish();
    ASSERT_EQ(f.out.drawn.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(f.out.drawn[i].points[0].x, expected[i].x, 1e-6);
        EXPECT_NEAR(f.out.drawn[i].points[0].y, expected[i].y, 1e-6);
    }
}

}  // namespace

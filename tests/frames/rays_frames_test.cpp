// The frames of pen-rays as recorded GL calls.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app_fixture.h"
#include "frame_helpers.h"

namespace {

using frames::Args;
using frames::Rgba4;

constexpr Rgba4 kRays{0, 0, 1, 0.4f};
constexpr Rgba4 kOutline{1, 0.5f, 0, 1};

// Expects vertices[offset ...] to hold the rays of the segment a -> b: its curve points from
// P(first) on, the end anchor once more for an open segment, each followed by the pointer m.
void ExpectRays(const std::vector<rec::Vertex>& vertices, size_t offset, const PathNode& a,
                const PathNode& b, int first, float mx, float my) {
    float xs[kCurveSteps], ys[kCurveSteps];
    SampleCubic(a.anchorX, a.anchorY, a.outX, a.outY, b.inX, b.inY, b.anchorX, b.anchorY,
                kCurveSteps, xs, ys);
    xs[kCurveSteps - 1] = b.anchorX;
    ys[kCurveSteps - 1] = b.anchorY;
    std::vector<std::array<float, 3>> want;
    for (int k = 0; k < kCurveSteps - 1; ++k) {
        want.push_back({xs[k + first], ys[k + first], 0});
        want.push_back({mx, my, 0});
    }
    want.push_back({b.anchorX, b.anchorY, 0});
    want.push_back({mx, my, 0});
    ASSERT_GE(vertices.size(), offset + want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const rec::Vertex& v = vertices[offset + i];
        ASSERT_EQ((std::array<float, 3>{v.x, v.y, v.z}), want[i]) << "vertex " << offset + i;
    }
}

class RaysFrame : public AppTest {
protected:
    // Nodes with their handles pulled out, so that every segment is a real curve.
    void PlaceCurvedNodes(std::initializer_list<std::pair<int, int>> points) {
        App().tool = Tool::Pen;
        for (auto [x, y] : points) Drag(x, y, x + 40, y - 25);
    }
    std::vector<rec::Primitive> Strips() const {
        std::vector<rec::Primitive> out;
        for (const rec::Primitive& p : rec::Gl().primitives)
            if (p.mode == GL_LINE_STRIP) out.push_back(p);
        return out;
    }
    std::vector<rec::Primitive> Outlines() const {
        std::vector<rec::Primitive> out;
        for (const rec::Primitive& p : frames::PathPrimitives(rec::Gl()))
            if (p.mode == GL_LINES) out.push_back(p);
        return out;
    }
};

TEST_F(RaysFrame, TheStripAlternatesCurvePointsAndThePointer) {
    PlaceCurvedNodes({{100, 100}, {300, 250}});
    App().MouseMotion(500, 40);  // no button held
    Frame();
    auto strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(strips[0].vertices.size(), 120u);
    const PathNode& n0 = App().nodes[0];
    const PathNode& n1 = App().nodes[1];
    ExpectRays(strips[0].vertices, 0, n0, n1, 1, 500, 40);
    ExpectRays(strips[0].vertices, 60, n1, n0, 0, 500, 40);
    EXPECT_EQ(strips[0].vertices[0].colour, kRays);

    // The fan turns to wherever the pointer went, pressed or not.
    App().MouseMotion(20, 400);
    Frame();
    strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    ExpectRays(strips[0].vertices, 0, n0, n1, 1, 20, 400);
    ExpectRays(strips[0].vertices, 60, n1, n0, 0, 20, 400);

    App().closed = false;
    Frame();
    strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(strips[0].vertices.size(), 60u);
    ExpectRays(strips[0].vertices, 0, n0, n1, 1, 20, 400);
}

TEST_F(RaysFrame, NodeZeroHasRaysOnlyOnAClosedPath) {
    PlaceCurvedNodes({{100, 100}, {300, 120}, {250, 300}});
    App().MouseMotion(600, 450);
    for (bool closed : {false, true}) {
        App().closed = closed;
        Frame();
        const auto strips = Strips();
        ASSERT_EQ(strips.size(), 1u);
        std::set<std::pair<float, float>> rayed;
        for (size_t i = 0; i < strips[0].vertices.size(); i += 2)
            rayed.insert({strips[0].vertices[i].x, strips[0].vertices[i].y});
        for (int n = 0; n < 3; ++n) {
            const bool want = n > 0 || closed;
            EXPECT_EQ(rayed.count({App().nodes[n].anchorX, App().nodes[n].anchorY}) == 1, want)
                << "node " << n << (closed ? " closed" : " open");
        }
    }
}

// What the strip and the outline hold for the small paths.
TEST_F(RaysFrame, SmallPaths) {
    struct Case {
        const char* name;
        int committed;
        bool closed;
        bool pending;
        size_t vertices;  // in the strip and in the outline alike; 0 with no primitive at all
    };
    const Case cases[] = {
        {"empty", 0, true, false, 0},
        {"pending only", 0, true, true, 0},
        {"one node, open", 1, false, false, 0},
        {"one node, closed", 1, true, false, 60},
        {"one node and pending, open", 1, false, true, 60},
        {"one node and pending, closed", 1, true, true, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartApp();
        if (c.committed) PlaceCurvedNodes({{200, 200}});
        App().closed = c.closed;
        if (c.pending) {
            App().MousePress(400, 300);
            App().MouseMotion(430, 280);
        }
        Frame();
        const auto strips = Strips();
        const auto outlines = Outlines();
        ASSERT_EQ(strips.size(), c.committed ? 1u : 0u);
        ASSERT_EQ(outlines.size(), c.committed ? 1u : 0u);
        if (!c.committed) {
            EXPECT_EQ(Gl().Count("glRectf"), c.pending ? 3 : 0) << "only the pending node's marks";
            continue;
        }
        ASSERT_EQ(strips[0].vertices.size(), c.vertices);
        ASSERT_EQ(outlines[0].vertices.size(), c.vertices);
        const PathNode& n0 = App().nodes[0];
        const PathNode& last = App().nodes[c.pending ? 1 : 0];
        const float mx = float(App().mouseX), my = float(App().mouseY);
        size_t offset = 0;
        if (c.pending) {
            ExpectRays(strips[0].vertices, 0, n0, last, 1, mx, my);
            frames::ExpectSegment(outlines[0].vertices, 0, n0, last, kCurveSteps);
            offset = 60;
        }
        if (c.closed) {
            ExpectRays(strips[0].vertices, offset, last, n0, 0, mx, my);
            frames::ExpectSegment(outlines[0].vertices, offset, last, n0, kCurveSteps);
        }
    }
}

TEST_F(RaysFrame, TheOrangeOutlineFollowsTheRaysWithSixtyVerticesPerSegment) {
    PlaceCurvedNodes({{100, 100}, {300, 250}, {120, 380}});
    Frame();
    const auto outlines = Outlines();
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(outlines[0].vertices.size(), 180u);
    const PathNode* n = App().nodes;
    frames::ExpectSegment(outlines[0].vertices, 0, n[0], n[1], kCurveSteps);
    frames::ExpectSegment(outlines[0].vertices, 60, n[1], n[2], kCurveSteps);
    frames::ExpectSegment(outlines[0].vertices, 120, n[2], n[0], kCurveSteps);
    const auto colours = frames::ColourSequence(Gl());
    ASSERT_GE(colours.size(), 2u);
    EXPECT_EQ(colours[0], kRays);
    EXPECT_EQ(colours[1], kOutline);
}

TEST_F(RaysFrame, OneMatrixPushHoldsThePathTheMarksAndTheBand) {
    PlaceNodes({{100, 100}});
    App().tool = Tool::Select;
    App().MousePress(300, 300);
    App().MouseMotion(350, 340);
    Frame();
    using Calls = std::vector<std::string>;
    // The push comes right after the frame start, before the strip is begun.
    ASSERT_GE(Gl().calls.size(), 5u);
    EXPECT_TRUE(Gl().calls[2].Is("glLoadIdentity"));
    EXPECT_TRUE(Gl().calls[3].Is("glPushMatrix"));
    EXPECT_TRUE(Gl().calls[5].Is("glBegin"));  // after the colour
    const Calls square = {"glPushMatrix", "glRectf", "glPopMatrix"};
    Calls want = {"glPushMatrix"};
    for (int i = 0; i < 3; ++i) want.insert(want.end(), square.begin(), square.end());
    // The band, then the pop before the tool bar's own push.
    for (const char* c : {"glRectf", "glPopMatrix", "glPushMatrix", "glBindTexture",
                          "glBindTexture", "glPopMatrix", "glutSwapBuffers"})
        want.push_back(c);
    const std::vector<std::string> got = Gl().Sequence(
        {"glPushMatrix", "glPopMatrix", "glRectf", "glBindTexture", "glutSwapBuffers"});
    EXPECT_EQ(Calls(got.begin(), got.end()), want);
    EXPECT_EQ(Gl().maxMatrixDepth, 2);
    EXPECT_EQ(Gl().matrixDepth, 0);
    const auto rects = Gl().CallsNamed("glRectf");
    EXPECT_EQ(Args(rects.back()), (std::vector<double>{300, 300, 350, 340}));
}

TEST_F(RaysFrame, TheProjectionSpansMinusToPlusTenThousand) {
    App().Reshape(800, 600);
    const auto ortho = Gl().CallsNamed("glOrtho");
    ASSERT_EQ(ortho.size(), 1u);
    EXPECT_EQ(Args(ortho[0]), (std::vector<double>{0, 800, 600, 0, -10000, 10000}));
}

}  // namespace

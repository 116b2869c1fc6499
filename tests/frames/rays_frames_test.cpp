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

// Where the rays of a closed path of two corner nodes, (100, 100) and (400, 100), start, in order;
// every y is 100. The open segment 0 -> 1 leaves out its start and ends on node 1 twice; the
// closing segment 1 -> 0 starts on node 1 and ends on node 0.
constexpr float kTwoNodeRayXs[60] = {
    100.977776f, 103.82222f,  108.400002f, 114.577782f, 122.222221f, 131.199997f, 141.377777f,
    152.622223f, 164.800003f, 177.777786f, 191.422226f, 205.600006f, 220.17778f,  235.022232f,
    250.000015f, 264.977783f, 279.822235f, 294.400024f, 308.577789f, 322.222229f, 335.200012f,
    347.377777f, 358.622223f, 368.800018f, 377.777802f, 385.422241f, 391.600006f, 396.177795f,
    400,         400,         400,         399.022217f, 396.177765f, 391.600006f, 385.422211f,
    377.777771f, 368.799988f, 358.622223f, 347.377777f, 335.199982f, 322.222229f, 308.577759f,
    294.399994f, 279.822205f, 264.977753f, 249.999985f, 235.022217f, 220.177765f, 205.599991f,
    191.422211f, 177.777771f, 164.799988f, 152.622208f, 141.377762f, 131.199982f, 122.222214f,
    114.577766f, 108.399994f, 103.82222f,  100};

using Points = std::vector<std::array<float, 2>>;

// The first count ray starts of the two corner nodes.
Points TwoNodeRays(size_t count) {
    Points out;
    for (size_t i = 0; i < count; ++i) out.push_back({kTwoNodeRayXs[i], 100});
    return out;
}

// Expects the strip to be the given ray starts, each followed by the pointer m.
void ExpectStrip(const rec::Primitive& strip, const Points& starts, float mx, float my) {
    ASSERT_EQ(strip.vertices.size(), 2 * starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        const rec::Vertex& start = strip.vertices[2 * i];
        const rec::Vertex& pointer = strip.vertices[2 * i + 1];
        EXPECT_EQ((std::array<float, 3>{start.x, start.y, start.z}),
                  (std::array<float, 3>{starts[i][0], starts[i][1], 0}))
            << "ray " << i;
        EXPECT_EQ((std::array<float, 3>{pointer.x, pointer.y, pointer.z}),
                  (std::array<float, 3>{mx, my, 0}))
            << "ray " << i;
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
    PlaceNodes({{100, 100}, {400, 100}});
    App().MouseMotion(500, 40);  // no button held
    Frame();
    auto strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    ExpectStrip(strips[0], TwoNodeRays(60), 500, 40);
    EXPECT_EQ(strips[0].vertices[0].colour, kRays);

    // The fan turns to wherever the pointer went, pressed or not.
    App().MouseMotion(20, 400);
    Frame();
    strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    ExpectStrip(strips[0], TwoNodeRays(60), 20, 400);

    App().closed = false;
    Frame();
    strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    ExpectStrip(strips[0], TwoNodeRays(30), 20, 400);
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
        if (c.committed) PlaceNodes({{100, 100}});
        App().closed = c.closed;
        if (c.pending) App().MousePress(400, 100);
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
        // The pending node is the second corner node; a lone corner node's closing segment
        // stands still on it.
        const float mx = c.pending ? 400 : 100, my = 100;
        ExpectStrip(strips[0],
                    c.pending ? TwoNodeRays(c.vertices / 2) : Points(c.vertices / 2, {100, 100}),
                    mx, my);
        size_t offset = 0;
        if (c.pending) {
            frames::ExpectSegment(outlines[0].vertices, 0, n0, last, kCurveSteps);
            offset = 60;
        }
        if (c.closed) frames::ExpectSegment(outlines[0].vertices, offset, last, n0, kCurveSteps);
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

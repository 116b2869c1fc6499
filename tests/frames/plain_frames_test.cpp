// The frames of pen-plain as recorded GL calls.
#include <vector>

#include "app_fixture.h"
#include "frame_helpers.h"

namespace {

using frames::Args;
using frames::Rgba4;

// Compared exactly, component by component. The pass order test at the end expects the fill and
// outline colours too, so a change here reaches both tests.
constexpr Rgba4 kFill{1, 0.6f, 0.4f, 0.3f};
constexpr Rgba4 kOutline{1, 0, 0, 0.5f};

// Adds nothing to AppTest; it gives these tests their own suite name.
class PlainFrame : public AppTest {};

TEST_F(PlainFrame, EmptyPathDrawsOnlyTheToolBar) {
    Frame();
    // Sequence keeps the named calls in order, repeats included, so this equality also proves that
    // each of the three is made once.
    EXPECT_EQ(Gl().Sequence({"glRenderMode", "glClear", "glLoadIdentity"}),
              (std::vector<std::string>{"glRenderMode", "glClear", "glLoadIdentity"}));
    // Reading by index works because the record holds just the frame last drawn; a call issued
    // ahead of glRenderMode would shift both checks.
    EXPECT_EQ(Args(Gl().calls[0]), (std::vector<double>{GL_RENDER}));
    EXPECT_EQ(Args(Gl().calls[1]),
              (std::vector<double>{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}));
    // Counting primitives also rules out an empty glBegin/glEnd pair for the path, which a vertex
    // count would miss.
    EXPECT_EQ(Gl().primitives.size(), 3u);  // the two icon quads and the highlight
    EXPECT_EQ(Gl().Count("glRectf"), 0);
    EXPECT_TRUE(Gl().calls.back().Is("glutSwapBuffers"));
}

TEST_F(PlainFrame, SegmentsAreSentAsChordPairsEndingOnTheEndAnchorTwice) {
    // The press sets the anchor and the release sets the out handle, even with no motion between.
    // The in handle mirrors it about the anchor: node 1, pressed at (300, 200) and released at
    // (300, 260), gets its in handle at (300, 140).
    App().MousePress(100, 100);
    App().MouseRelease(160, 100);
    App().MousePress(300, 200);
    App().MouseRelease(300, 260);
    Frame();
    const auto paths = frames::PathPrimitives(Gl());
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].mode, unsigned(GL_POLYGON));
    EXPECT_EQ(paths[1].mode, unsigned(GL_LINES));
    for (const rec::Primitive& p : paths) {
        // Two segments of 50 chords, with both ends of every chord sent: 2 * 50 * 2 = 200.
        ASSERT_EQ(p.vertices.size(), 200u);
        // Open segment 0 -> 1, then the closing segment 1 -> 0, each as SampleCubic gives it.
        frames::ExpectSegment(p.vertices, 0, App().nodes[0], App().nodes[1], kCurveSteps);
        // The argument order matters: the closing segment leaves by node 1's out handle and
        // arrives by node 0's in handle.
        frames::ExpectSegment(p.vertices, 100, App().nodes[1], App().nodes[0], kCurveSteps);
    }
    EXPECT_EQ(paths[0].vertices[0].colour, kFill);
    EXPECT_EQ(paths[1].vertices[0].colour, kOutline);
    EXPECT_EQ(paths[0].vertices[0].x, 100.0f) << "the polygon starts on node 0's anchor";
    // Samples 1, 25 and 48 of the segment 0 -> 1 (t = 0.02, 0.5 and 0.96), as chord ends.
    const struct {
        // Sample s is the end of chord s - 1 and so sits at index 2s - 1: sample 25 at 49, sample
        // 48 at 95. At t = 0.5 the weights are 1, 3, 3, 1 over 8, giving x = (100 + 3 * 160 + 3 *
        // 300 + 300) / 8 = 222.5 and y = (100 + 3 * 100 + 3 * 140 + 200) / 8 = 127.5. These
        // literals check the curve without relying on SampleCubic.
        size_t vertex;
        float x, y;
    } kSamples[] = {
        {1, 103.69424f, 100.04784f}, {49, 222.5f, 127.5f}, {95, 299.34208f, 192.89728f}};
    for (const auto& sample : kSamples) {
        EXPECT_NEAR(paths[0].vertices[sample.vertex].x, sample.x, 1e-3) << sample.vertex;
        EXPECT_NEAR(paths[0].vertices[sample.vertex].y, sample.y, 1e-3) << sample.vertex;
    }

    // Opening the path drops the segment 1 -> 0 from fill and outline alike, leaving 100 of the
    // 200 vertices.
    App().closed = false;
    Frame();
    for (const rec::Primitive& p : frames::PathPrimitives(Gl())) EXPECT_EQ(p.vertices.size(), 100u);
}

TEST_F(PlainFrame, OneNodeDrawsItsClosingSegmentOnlyWhenClosed) {
    App().MousePress(200, 200);
    App().MouseRelease(220, 200);
    Frame();
    auto paths = frames::PathPrimitives(Gl());
    ASSERT_EQ(paths.size(), 2u);
    ASSERT_EQ(paths[1].vertices.size(), 100u);
    // From node 0 to itself the curve is not a standing point: the handles at (220, 200) and (180,
    // 200) pull it out along y = 200 and back.
    frames::ExpectSegment(paths[1].vertices, 0, App().nodes[0], App().nodes[0], kCurveSteps);
    App().closed = false;
    Frame();
    paths = frames::PathPrimitives(Gl());
    ASSERT_EQ(paths.size(), 2u);
    // One committed node is enough to begin both primitives, so here they exist but are empty,
    // unlike the empty path, which begins none.
    EXPECT_TRUE(paths[0].vertices.empty());
    EXPECT_TRUE(paths[1].vertices.empty());
}

TEST_F(PlainFrame, ThePendingNodeJoinsThePathWhileThePenIsHeld) {
    App().MousePress(100, 100);
    App().MouseMotion(130, 90);
    Frame();
    EXPECT_TRUE(frames::PathPrimitives(Gl()).empty()) << "no committed node: no fill or outline";
    EXPECT_EQ(Gl().Count("glRectf"), 3) << "the pending node's marks";
    App().MouseRelease(130, 90);

    // This node stays uncommitted until a release, yet it already occupies nodes[1], the slot
    // after the committed ones, which is why the checks below can read it there.
    App().MousePress(300, 300);
    App().MouseMotion(320, 310);
    Frame();
    auto paths = frames::PathPrimitives(Gl());
    ASSERT_EQ(paths.size(), 2u);
    ASSERT_EQ(paths[0].vertices.size(), 200u);
    frames::ExpectSegment(paths[0].vertices, 0, App().nodes[0], App().nodes[1], kCurveSteps);
    frames::ExpectSegment(paths[0].vertices, 100, App().nodes[1], App().nodes[0], kCurveSteps);
    // Switching to the select tool mid-drag hides the pending node.
    App().tool = Tool::Select;
    Frame();
    paths = frames::PathPrimitives(Gl());
    // Node 0 is alone again on a closed path, so what remains is its closing segment to itself.
    EXPECT_EQ(paths[0].vertices.size(), 100u);
}

TEST_F(PlainFrame, MarksComeInThreePassesColouredBySelection) {
    PlaceNodes({{100, 100}, {200, 100}, {300, 100}});
    App().nodes[0].selected = 1.0f;
    App().nodes[1].selected = 0.999f;  // not exactly 1: unselected
    App().nodes[2].selected = 0.0f;
    // PlaceNodes leaves the handles on the anchors. Pulling this pair apart to 230 and 170 makes
    // the order visible: out handle before in handle, and the line starting at the in handle.
    App().nodes[1].outX = 230;
    App().nodes[1].inX = 170;
    Frame();
    const std::vector<frames::Mark> marks = frames::Marks(Gl());
    ASSERT_EQ(marks.size(), 12u);  // 6 handle squares, 3 lines, 3 anchor squares
    using namespace frames;
    const std::vector<frames::Mark> expected = {
        {frames::Mark::Square, 100, 100, kHandleSel}, {frames::Mark::Square, 100, 100, kHandleSel},
        {frames::Mark::Square, 230, 100, kHandleUn},  {frames::Mark::Square, 170, 100, kHandleUn},
        {frames::Mark::Square, 300, 100, kHandleUn},  {frames::Mark::Square, 300, 100, kHandleUn},
        {frames::Mark::Line, 100, 100, kLineSel},     {frames::Mark::Line, 170, 100, kLineUn},
        {frames::Mark::Line, 300, 100, kLineUn},      {frames::Mark::Square, 100, 100, kAnchorSel},
        {frames::Mark::Square, 200, 100, kAnchorUn},  {frames::Mark::Square, 300, 100, kAnchorUn},
    };
    EXPECT_EQ(marks, expected);
    // Each square is a 6 by 6 rectangle in its own pushed matrix.
    for (const rec::Call& r : Gl().CallsNamed("glRectf"))
        EXPECT_EQ(Args(r), (std::vector<double>{-3, -3, 3, 3}));
    // A depth of 1 shows that the squares' pushes do not nest: one is popped before the next is
    // made.
    EXPECT_EQ(Gl().maxMatrixDepth, 1);
    EXPECT_EQ(Gl().matrixDepth, 0);
}

TEST_F(PlainFrame, TheBandIsDrawnOnlyDuringABandDrag) {
    // One node accounts for three squares, two handles and an anchor, so a fourth glRectf below
    // must be the band.
    PlaceNodes({{100, 100}});
    App().tool = Tool::Select;
    App().MousePress(300, 300);
    App().MouseMotion(250, 350);
    Frame();
    const auto rects = Gl().CallsNamed("glRectf");
    ASSERT_EQ(rects.size(), 4u);
    // The corners go out as press point, then pointer, without sorting: x runs from 300 down to
    // 250 here.
    EXPECT_EQ(Args(rects.back()), (std::vector<double>{300, 300, 250, 350}));
    EXPECT_EQ(frames::ColourBefore(Gl(), "glRectf", 3), (Rgba4{1, 1, 1, 0.2f}));
    App().MouseRelease(250, 350);
    Frame();
    EXPECT_EQ(Gl().Count("glRectf"), 3);
    App().MousePress(100, 100);  // a hit: moving, no band
    App().MouseMotion(120, 100);
    Frame();
    EXPECT_EQ(Gl().Count("glRectf"), 3);
    App().MouseRelease(120, 100);
    App().tool = Tool::Pen;
    App().MousePress(400, 400);
    Frame();
    // Two nodes of three squares each, the pending one included; a band would make it seven.
    EXPECT_EQ(Gl().Count("glRectf"), 6) << "a pen drag draws no band";
}

TEST_F(PlainFrame, ToolBarQuadsCarryTheirTexturesAndTheHighlight) {
    // Different names, so that a quad's texture tells which icon it belongs to.
    App().penIcon = 7;
    App().arrowIcon = 9;
    for (Tool tool : {Tool::Pen, Tool::Select}) {
        App().tool = tool;
        Frame();
        const auto& prims = Gl().primitives;
        ASSERT_EQ(prims.size(), 3u);
        const rec::Primitive& pen = prims[0];
        // The highlight is drawn straight after the active tool's icon, so it comes second for the
        // pen and third for the arrow.
        const rec::Primitive& arrow = prims[tool == Tool::Pen ? 2 : 1];
        const rec::Primitive& highlight = prims[tool == Tool::Pen ? 1 : 2];
        EXPECT_EQ(pen.texture, 7u);
        EXPECT_EQ(arrow.texture, 9u);
        EXPECT_EQ(highlight.texture, tool == Tool::Pen ? 7u : 9u);
        // Listed as s, t, x, y. t falls from 1 to 0 while y rises from 0 to 32.
        const std::vector<std::array<float, 4>> corners = {
            {0, 1, 0, 0}, {1, 1, 32, 0}, {1, 0, 32, 32}, {0, 0, 0, 32}};
        for (const rec::Primitive* icon : {&pen, &arrow}) {
            EXPECT_EQ(icon->mode, unsigned(GL_QUADS));
            ASSERT_EQ(icon->vertices.size(), 4u);
            for (int i = 0; i < 4; ++i) {
                const rec::Vertex& v = icon->vertices[i];
                EXPECT_EQ((std::array<float, 4>{v.texCoord[0], v.texCoord[1], v.x, v.y}),
                          corners[i]);
                EXPECT_EQ(v.colour, (Rgba4{1, 1, 1, 1}));
            }
        }
        ASSERT_EQ(highlight.vertices.size(), 4u);
        EXPECT_EQ(highlight.vertices[2].x, 32);
        EXPECT_EQ(highlight.vertices[0].colour, (Rgba4{1, 1, 1, 0.5f}));
        // Texture coordinates are sticky GL state: the highlight inherits the (0, 0) of the
        // preceding icon's last corner, just as it inherits that icon's texture.
        EXPECT_EQ(highlight.vertices[0].texCoord, (std::array<float, 2>{0, 0}));
        EXPECT_EQ(Gl().Count("glTexCoord2f"), 8) << "the highlight has none of its own";
        EXPECT_EQ(Gl().Sequence({"glPushMatrix", "glTranslatef", "glPopMatrix"}),
                  (std::vector<std::string>{"glPushMatrix", "glTranslatef", "glTranslatef",
                                            "glPopMatrix"}));
        const auto moves = Gl().CallsNamed("glTranslatef");
        EXPECT_EQ(Args(moves[0]), (std::vector<double>{0, 448, 0}));
        // Relative to the first move, since both share one push: the arrow icon lands at (32,
        // 448).
        EXPECT_EQ(Args(moves[1]), (std::vector<double>{32, 0, 0}));
    }
}

// The path and marks bind no texture: they are drawn with the arrow texture and the texture
// coordinate (0, 0) that the previous frame's last icon corner left behind.
TEST_F(PlainFrame, ThePathIsDrawnUnderTheArrowTextureAtTheOrigin) {
    App().penIcon = 7;
    App().arrowIcon = 9;
    PlaceNodes({{100, 100}, {200, 150}});
    // A value other than (0, 0), so the check below passes only if the first frame's tool bar has
    // replaced it.
    Gl().texCoord = {0.5f, 0.5f};
    Frame();
    // The first frame draws its path with whatever state preceded it; the second starts from what
    // the first left.
    Frame();
    for (const rec::Primitive& p : Gl().primitives) {
        if (p.mode == GL_QUADS) continue;
        EXPECT_EQ(p.texture, 9u);
        for (const rec::Vertex& v : p.vertices) EXPECT_EQ(v.texCoord, (std::array<float, 2>{0, 0}));
    }
    // The frame ends in the state it began with, so a further frame would draw its path the same
    // way.
    EXPECT_EQ(Gl().boundTexture, 9u);
    EXPECT_EQ(Gl().texCoord, (std::array<float, 2>{0, 0}));
    EXPECT_EQ(Gl().Count("glBindTexture"), 2);
}

TEST_F(PlainFrame, OrderOfThePasses) {
    PlaceNodes({{100, 100}, {200, 150}});
    App().tool = Tool::Select;
    // A press on empty ground starts a band, so that its pass appears in the sequence too.
    App().MousePress(400, 400);
    App().MouseMotion(450, 420);
    Frame();
    const std::vector<Rgba4> colours = frames::ColourSequence(Gl());
    // A node sets one colour per mark pass, its two handle squares sharing theirs, hence pairs for
    // two nodes. The band follows the marks, then come the two icons, with the highlight last
    // because the select tool is active.
    const std::vector<Rgba4> expected = {kFill,           kOutline,        {0, 1, 1, 0.3f},
                                         {0, 1, 1, 0.3f}, {1, 1, 0, 0.3f}, {1, 1, 0, 0.3f},
                                         {1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}, {1, 1, 1, 0.2f},
                                         {1, 1, 1, 1},    {1, 1, 1, 1},    {1, 1, 1, 0.5f}};
    EXPECT_EQ(colours, expected);
}

}  // namespace

// The frames of pen-cycle as recorded GL calls: the display copy in place of the path, its marks
// coloured by the copy's own eased selection, and the red marker of the pen.
#include <vector>

#include "app_fixture.h"
#include "frame_helpers.h"

namespace {

using namespace frames;

constexpr Rgba4 kOutline{1, 1, 1, 0.7f};

class CycleFrame : public AppTest {
protected:
    void Frames(int count) {
        Gl().logging = false;
        for (int i = 0; i < count; ++i) App().RenderScene();
        Gl().logging = true;
    }
};

TEST_F(CycleFrame, ThePathIsDrawnFromTheCopyClosingFromItsLastNodeToItsFirst) {
    App().tool = Tool::Pen;
    Drag(100, 100, 140, 80);
    Drag(300, 200, 330, 250);
    Drag(200, 350, 170, 380);
    Frames(10);  // the copy is still on its way
    Frame();
    const PathNode* d = App().displayNodes;
    auto paths = frames::PathPrimitives(Gl());
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].mode, unsigned(GL_POLYGON));
    EXPECT_EQ(paths[1].mode, unsigned(GL_LINES));
    EXPECT_EQ(paths[0].vertices[0].colour,
              (Rgba4{App().fillRed, App().fillGreen, App().fillBlue, 0.3f}));
    EXPECT_EQ(paths[1].vertices[0].colour, kOutline);
    for (const rec::Primitive& p : paths) {
        ASSERT_EQ(p.vertices.size(), 180u);
        frames::ExpectSegment(p.vertices, 0, d[0], d[1], kCurveSteps);
        frames::ExpectSegment(p.vertices, 60, d[1], d[2], kCurveSteps);
        frames::ExpectSegment(p.vertices, 120, d[2], d[0], kCurveSteps);
    }
    EXPECT_NE(paths[0].vertices[0].x, App().nodes[0].anchorX);

    App().closed = false;
    Frame();
    paths = frames::PathPrimitives(Gl());
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[1].vertices.size(), 120u);
    frames::ExpectSegment(paths[1].vertices, 60, d[1], d[2], kCurveSteps);
}

TEST_F(CycleFrame, OneNodeDrawsItsClosingSegmentToItself) {
    PlaceNodes({{200, 200}});
    Frame();
    const auto paths = frames::PathPrimitives(Gl());
    ASSERT_EQ(paths.size(), 2u);
    ASSERT_EQ(paths[0].vertices.size(), 60u);
    frames::ExpectSegment(paths[0].vertices, 0, App().displayNodes[0], App().displayNodes[0],
                          kCurveSteps);
}

// The marks stand on the copy and take their colours from the copy's own mark, which shows as
// selected once it has eased past halfway: the model's exact 1.0 is never reached.
TEST_F(CycleFrame, MarksShowTheCopysSelectionOnceItHasEasedPastHalfway) {
    PlaceNodes({{100, 100}, {200, 100}});
    App().nodes[0].selected = 1.0f;
    App().nodes[1].selected = 0.0f;
    App().displayNodes[0].selected = 0.0f;
    App().displayNodes[1].selected = 0.99999917f;  // where a long-selected mark settles
    struct Step {
        int frames;  // drawn before the recorded one; after 21 steps a mark has crossed
        bool firstShown, secondShown;
    };
    for (Step s : {Step{0, false, true}, Step{18, false, true}, Step{1, true, false}}) {
        Frames(s.frames);
        Frame();
        const PathNode* d = App().displayNodes;
        const Rgba4 handle[] = {s.firstShown ? kHandleSel : kHandleUn,
                                s.secondShown ? kHandleSel : kHandleUn};
        const Rgba4 line[] = {s.firstShown ? kLineSel : kLineUn,
                              s.secondShown ? kLineSel : kLineUn};
        const Rgba4 anchor[] = {s.firstShown ? kAnchorSel : kAnchorUn,
                                s.secondShown ? kAnchorSel : kAnchorUn};
        const std::vector<Mark> expected = {
            {Mark::Square, d[0].outX, d[0].outY, handle[0]},
            {Mark::Square, d[0].inX, d[0].inY, handle[0]},
            {Mark::Square, d[1].outX, d[1].outY, handle[1]},
            {Mark::Square, d[1].inX, d[1].inY, handle[1]},
            {Mark::Line, d[0].inX, d[0].inY, line[0]},
            {Mark::Line, d[1].inX, d[1].inY, line[1]},
            {Mark::Square, d[0].anchorX, d[0].anchorY, anchor[0]},
            {Mark::Square, d[1].anchorX, d[1].anchorY, anchor[1]},
        };
        EXPECT_EQ(frames::Marks(Gl()), expected) << "after " << s.frames << " more frames";
    }
    // Plain 6 by 6 squares, neither grown nor turned.
    EXPECT_EQ(Gl().Count("glRotatef"), 0);
    for (const rec::Call& r : Gl().CallsNamed("glRectf"))
        EXPECT_EQ(Args(r), (std::vector<double>{-3, -3, 3, 3}));
}

TEST_F(CycleFrame, TheRedMarkerShowsThePendingNodeWhereTheModelHasIt) {
    PlaceNodes({{100, 100}});
    App().MousePress(200, 200);
    App().MouseMotion(260, 230);
    Frame();
    const std::vector<Mark> marks = frames::Marks(Gl());
    ASSERT_EQ(marks.size(), 10u);
    EXPECT_EQ(marks[8], (Mark{Mark::Line, 140, 170, kPendingLine}));
    EXPECT_EQ(marks[9], (Mark{Mark::Square, 200, 200, kPendingAnchor}));
    // The pending node's display entry starts on node 0 and has only begun to glide.
    EXPECT_LT(App().displayNodes[1].anchorX, 110);
    App().MouseRelease(260, 230);
    Frame();
    EXPECT_EQ(frames::Marks(Gl()).size(), 8u);
}

TEST_F(CycleFrame, AnEmptyPathDrawsOnlyTheToolBar) {
    Frame();
    EXPECT_EQ(Gl().primitives.size(), 3u);
    EXPECT_EQ(Gl().Count("glRectf"), 0);
    EXPECT_TRUE(Gl().calls.back().Is("glutSwapBuffers"));
}

}  // namespace

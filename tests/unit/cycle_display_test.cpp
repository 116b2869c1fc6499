// pen-cycle's display state: the beat, the follow step, the seeding of new display entries and
// the fill colour drift.
#include <cmath>
#include <vector>

#include "app_fixture.h"
#include "editor/display_copy.h"

namespace {

constexpr float kRate = 1.0f / 30;

float Distance(const PathNode& a, const PathNode& b) {
    return std::hypot(a.anchorX - b.anchorX, a.anchorY - b.anchorY);
}

class CycleState : public AppTest {
protected:
    // Runs frames, without a log, until frame `frame` counted from start has been drawn. The
    // fixture's start has drawn frame 1 (the reshape's).
    void RunToFrame(int frame) {
        Gl().logging = false;
        for (; frame_ < frame; ++frame_) App().RenderScene();
        Gl().logging = true;
    }
    void ExpectBeat(int frameCounter, int followOffset, int fillTarget) {
        EXPECT_EQ(App().frameCounter, frameCounter);
        EXPECT_EQ(App().followOffset, followOffset);
        EXPECT_EQ(App().fillTarget, fillTarget);
    }
    // Expects display node i to have moved one step from `before` toward model node j.
    void ExpectStepToward(int i, const PathNode& before, int j) {
        const PathNode& after = App().displayNodes[i];
        const PathNode& model = App().nodes[j];
        for (float PathNode::*f : kNodeFields) {
            EXPECT_NEAR(after.*f - before.*f, (model.*f - before.*f) * kRate, 1e-3)
                << "display node " << i << " toward node " << j;
        }
    }
    int frame_ = 1;
};

TEST_F(CycleState, TheBeatAdvancesOnFrame76AndEvery76thAfter) {
    PlaceNodes({{100, 100}, {200, 100}, {300, 100}});
    struct Step {
        int frame;
        int frameCounter, followOffset, fillTarget;
    };
    const Step steps[] = {{75, 75, 0, 0}, {76, 0, 1, 1},  {151, 75, 1, 1}, {152, 0, 2, 0},
                          {228, 0, 0, 1}, {229, 1, 0, 1}, {304, 0, 1, 0}};
    for (Step s : steps) {
        RunToFrame(s.frame);
        SCOPED_TRACE(testing::Message() << "frame " << s.frame);
        ExpectBeat(s.frameCounter, s.followOffset, s.fillTarget);
    }
}

// The offset wraps with the drawn count of the frame that advances, the pending node included.
TEST_F(CycleState, TheOffsetWrapsWithTheDrawnCount) {
    struct Case {
        int committed;
        bool pending;
        std::vector<int> offsets;  // after the advances on frames 76, 152, 228 and 304
    };
    const Case cases[] = {
        {0, false, {0, 0, 0, 0}}, {0, true, {0, 0, 0, 0}}, {1, false, {0, 0, 0, 0}},
        {2, false, {1, 0, 1, 0}}, {2, true, {1, 2, 0, 1}}, {4, false, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.committed << " committed, pending " << c.pending);
        StartApp();
        frame_ = 1;
        for (int i = 0; i < c.committed; ++i) Click(100 + 50 * i, 200);
        if (c.pending) App().MousePress(400, 300);
        for (int advance = 0; advance < 4; ++advance) {
            RunToFrame(76 * (advance + 1));
            ExpectBeat(0, c.offsets[advance], advance % 2 == 0 ? 1 : 0);
        }
    }
}

TEST_F(CycleState, NoPressChangesTheBeatOrTheFill) {
    PlaceNodes({{100, 100}, {200, 100}});
    RunToFrame(100);
    const int counter = App().frameCounter, offset = App().followOffset;
    const float red = App().fillRed;
    App().MousePress(300, 300);
    App().MouseRelease(300, 300);
    App().tool = Tool::Select;
    Click(100, 100);
    Click(600, 50);
    Click(10, 470);  // the pen icon
    ExpectBeat(counter, offset, 1);
    EXPECT_EQ(App().fillRed, red);
}

// Display node i follows model node (followOffset + i) modulo the drawn count; the pending node
// is both a follower and followed.
TEST_F(CycleState, TheFollowStepEasesEveryFieldTowardTheFollowedNode) {
    App().tool = Tool::Pen;
    Drag(100, 100, 140, 80);
    Drag(300, 200, 330, 250);
    App().MousePress(200, 350);
    App().MouseMotion(240, 370);
    App().nodes[1].selected = 1.0f;
    for (int offset : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        App().followOffset = offset;
        const std::vector<PathNode> before(App().displayNodes, App().displayNodes + 3);
        App().RenderScene();
        for (int i = 0; i < 3; ++i) ExpectStepToward(i, before[i], (offset + i) % 3);
    }
}

// The advance comes before the follow step: on frame 76 every display node already steps toward
// the next node along, and the fill toward the other colour.
TEST_F(CycleState, TheAdvanceFrameFollowsTheNewOffset) {
    PlaceNodes({{100, 100}, {400, 120}, {250, 400}});
    RunToFrame(75);
    ASSERT_EQ(App().followOffset, 0);
    const std::vector<PathNode> before(App().displayNodes, App().displayNodes + 3);
    const float redBefore = App().fillRed;
    RunToFrame(76);
    ASSERT_EQ(App().followOffset, 1);
    for (int i = 0; i < 3; ++i) ExpectStepToward(i, before[i], (1 + i) % 3);
    // Toward the cool (0.5, 0.5, 1) from a fill that has spent 75 frames heading for red 1.
    EXPECT_LT(App().fillRed, redBefore);
}

TEST_F(CycleState, TwoNodesSwapAtEveryAdvanceAndAreBackAfterTwo) {
    PlaceNodes({{100, 100}, {500, 300}});
    RunToFrame(75);
    const PathNode* d = App().displayNodes;
    const PathNode* m = App().nodes;
    EXPECT_LT(Distance(d[1], m[1]), 40) << "node 1 has settled on itself before the first advance";
    RunToFrame(151);
    EXPECT_LT(Distance(d[0], m[1]), 40);
    EXPECT_LT(Distance(d[1], m[0]), 40);
    RunToFrame(227);
    EXPECT_EQ(App().followOffset, 0);
    EXPECT_LT(Distance(d[0], m[0]), 40);
    EXPECT_LT(Distance(d[1], m[1]), 40);
}

TEST_F(CycleState, AfterADeletionEveryDisplayNodeFollowsARemainingNode) {
    PlaceNodes({{100, 100}, {200, 300}, {400, 100}, {500, 300}});
    RunToFrame(228);
    ASSERT_EQ(App().followOffset, 3);
    App().tool = Tool::Select;
    Click(600, 50);  // clears the selection the pen left on the last node
    Click(100, 100);
    Click(200, 300);
    App().Keyboard(127, 0, 0);
    ASSERT_EQ(App().nodeCount, 2);
    const std::vector<PathNode> before(App().displayNodes, App().displayNodes + 4);
    RunToFrame(229);
    ExpectStepToward(0, before[0], 1);  // (3 + 0) % 2
    ExpectStepToward(1, before[1], 0);  // (3 + 1) % 2
    for (int i = 2; i < 4; ++i)
        EXPECT_EQ(App().displayNodes[i].anchorX, before[i].anchorX) << "entry " << i;
    RunToFrame(304);
    EXPECT_EQ(App().followOffset, 0);
}

TEST_F(CycleState, ANewNodeIsSeededFromTheLastCommittedOneExceptTheFirst) {
    App().displayNodes[0] = PathNode{7, 8, 9, 10, 11, 12, 0.25f};
    App().MousePress(200, 150);
    EXPECT_EQ(App().displayNodes[0].anchorX, 7);
    EXPECT_EQ(App().displayNodes[0].selected, 0.25f);
    App().MouseMotion(230, 120);
    App().MouseRelease(230, 120);
    App().displayNodes[1] = PathNode{};
    App().MousePress(400, 300);
    const PathNode& seeded = App().displayNodes[1];
    const PathNode& last = App().nodes[0];
    for (float PathNode::*f : kNodeFields) EXPECT_EQ(seeded.*f, last.*f);
    EXPECT_EQ(seeded.outX, 230);
    EXPECT_EQ(seeded.selected, 0.0f) << "the pen cleared the last node's selection";
}

TEST_F(CycleState, TheFillDriftsOnlyWithCommittedNodes) {
    struct Case {
        const char* what;
        int committed;
        bool pending;
        int target;
        float red, green, blue;
    };
    const float up = 0.5f + 0.5f * kRate, down = 0.5f - 0.5f * kRate;
    const Case cases[] = {
        {"warm", 1, false, 0, up, 0.5f - 0.2f * kRate, down},
        {"cool", 2, true, 1, 0.5f, 0.5f, up},
        {"empty path", 0, false, 0, 0.5f, 0.5f, 0.5f},
        {"only the pending node", 0, true, 1, 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartApp();
        for (int i = 0; i < c.committed; ++i) Click(100 + 50 * i, 200);
        if (c.pending) App().MousePress(400, 300);
        App().fillTarget = c.target;
        App().fillRed = App().fillGreen = App().fillBlue = 0.5f;
        App().RenderScene();
        EXPECT_NEAR(App().fillRed, c.red, 1e-6);
        EXPECT_NEAR(App().fillGreen, c.green, 1e-6);
        EXPECT_NEAR(App().fillBlue, c.blue, 1e-6);
    }
}

// Each of these ends on a different float when evaluated in single precision.
TEST_F(CycleState, DisplayArithmeticIsDoublePrecision) {
    Click(105, 300);
    App().displayNodes[0].anchorX = 1;
    RunToFrame(13);  // twelve frames with a committed node, toward the warm colour from black
    EXPECT_EQ(App().fillRed, 0.334235102f);
    EXPECT_EQ(App().fillGreen, 0.100270532f) << "single precision: 0.100270525";
    EXPECT_EQ(App().fillBlue, 0.0f);

    App().displayNodes[0].anchorX = 1;
    RunToFrame(14);
    EXPECT_EQ(App().displayNodes[0].anchorX, 4.4666667f) << "single precision: 4.46666718";
}

// A display node's mark only approaches its model's 1.0; the marks show it as selected once it
// has eased past halfway, and as unselected once it has eased back below.
TEST_F(CycleState, TheMarkCrossesHalfwayInTwentyOneFramesEitherWay) {
    PlaceNodes({{100, 100}});
    App().displayNodes[0].selected = 0.0f;
    App().nodes[0].selected = 1.0f;
    RunToFrame(21);
    EXPECT_LT(App().displayNodes[0].selected, 0.5f);
    RunToFrame(22);
    EXPECT_GT(App().displayNodes[0].selected, 0.5f);
    RunToFrame(1000);
    EXPECT_EQ(App().displayNodes[0].selected, 0.99999917f) << "never exactly 1.0";
    App().nodes[0].selected = 0.0f;
    RunToFrame(1020);
    EXPECT_GT(App().displayNodes[0].selected, 0.5f);
    RunToFrame(1021);
    EXPECT_LT(App().displayNodes[0].selected, 0.5f);
}

}  // namespace

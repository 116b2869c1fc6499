// pen-jitter's display state: the random source, the growth, the jitter of the display copy, the
// fill colour drift and how presses and edits reach them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app_fixture.h"
#include "editor/display_copy.h"

namespace {

constexpr unsigned kSeed = 1;
constexpr double kRandomScale = 3.0518509e-05f;

class JitterState : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        srand(kSeed);
    }
    // Frames without a log, each handed to check when one is given.
    template <typename Check>
    void Frames(int count, Check check) {
        Gl().logging = false;
        for (int f = 1; f <= count; ++f) {
            App().RenderScene();
            check(f);
        }
        Gl().logging = true;
    }
    void Frames(int count) {
        Frames(count, [](int) {});
    }
    // Nodes with their handles pulled out, so that every coordinate differs.
    void PlaceCurvedNodes() {
        App().tool = Tool::Pen;
        Drag(200, 150, 240, 120);
        Drag(420, 180, 450, 230);
        Drag(300, 380, 260, 400);
    }
    // The farthest any drawn display coordinate lies from its model coordinate.
    float Spread() {
        float most = 0;
        for (int i = 0; i < App().DrawnCount(); ++i)
            for (float PathNode::*c : kNodeCoordinates)
                most = std::max(most, std::fabs(App().displayNodes[i].*c - App().nodes[i].*c));
        return most;
    }
    void ExpectFill(float red, float green, float blue) {
        EXPECT_EQ(App().fillRed, red);
        EXPECT_EQ(App().fillGreen, green);
        EXPECT_EQ(App().fillBlue, blue);
    }
};

TEST_F(JitterState, RandomUnitIsOneDrawBroughtToFifteenBits) {
    double lowest = 1, highest = 0;
    for (int i = 0; i < 200000; ++i) {
        const double unit = RandomUnit();
        const double level = unit / kRandomScale;
        ASSERT_EQ(level, std::floor(level)) << unit << " is not a whole step of 1/32767";
        ASSERT_GE(level, 0);
        ASSERT_LE(level, 32767) << "rand() was not brought down to 0 .. 32767";
        lowest = std::min(lowest, unit);
        highest = std::max(highest, unit);
    }
    EXPECT_LT(lowest, 0.001);
    EXPECT_GT(highest, 0.999);
    EXPECT_LE(highest, 0.9999999991);

    srand(kSeed);
    RandomUnit();
    const int next = rand();
    srand(kSeed);
    rand();
    EXPECT_EQ(rand(), next) << "RandomUnit takes exactly one draw";
}

// Six draws for the coordinates and one for the anchor's turn, for every drawn node.
TEST_F(JitterState, EveryFrameDrawsSevenNumbersPerDrawnNode) {
    struct Case {
        int committed;
        bool pending;
    };
    for (Case c : {Case{0, false}, Case{1, false}, Case{3, false}, Case{2, true}}) {
        SCOPED_TRACE(testing::Message() << c.committed << " committed, pending " << c.pending);
        StartApp();
        for (int i = 0; i < c.committed; ++i) Click(100 + 50 * i, 200);
        if (c.pending) App().MousePress(400, 300);
        srand(kSeed);
        App().RenderScene();
        const int next = rand();
        srand(kSeed);
        for (int i = 0; i < 7 * App().DrawnCount(); ++i) rand();
        EXPECT_EQ(rand(), next);
    }
}

TEST_F(JitterState, GrowthPassesOneHundredOnFrame463AndStopsOnFrame926) {
    App().OnCanvasPress();
    EXPECT_EQ(App().growth, 1.0f);
    int firstAbove100 = 0, lastChange = 0;
    float previous = App().growth;
    Frames(1200, [&](int frame) {
        if (firstAbove100 == 0 && App().growth > 100) firstAbove100 = frame;
        if (App().growth != previous) lastChange = frame;
        previous = App().growth;
    });
    EXPECT_EQ(firstAbove100, 463);
    EXPECT_EQ(lastChange, 926);
    // The product in single precision would end at 10036.643.
    EXPECT_EQ(App().growth, 10036.7197f);

    StartApp();
    App().OnCanvasPress();
    Frames(463);
    EXPECT_NEAR(App().growth, 100.18, 0.005);
}

// Easing, noise and drift are evaluated in double precision and stored as single; each of these
// ends on a different float when evaluated in single precision.
TEST_F(JitterState, DisplayArithmeticIsDoublePrecision) {
    Click(498, 300);
    App().displayNodes[0].anchorX = 0;
    App().growth = 100;
    srand(kSeed);
    Frames(1);
    // Also when only the noise term, or only the random unit, is taken in single precision.
    EXPECT_EQ(App().displayNodes[0].anchorX, 50.4872169f) << "single precision: 50.4872131";

    struct Case {
        float growth;
        int frames;
        float red, green, blue;
    };
    for (Case c : {Case{1.0f, 12, 0.100270532f, 0.100270532f, 0.334235102f},
                   Case{200.0f, 4, 0.0198504981f, 0.00595514989f, 0}}) {
        SCOPED_TRACE(testing::Message() << "growth " << c.growth);
        App().growth = c.growth;
        App().fillRed = App().fillGreen = App().fillBlue = 0;
        Frames(c.frames);
        ExpectFill(c.red, c.green, c.blue);
    }
}

TEST_F(JitterState, TheFillDriftsTowardBlueBelowOneHundredAndOrangeRedAbove) {
    const float calmRed = 0.5f - 0.2f / 30, calmBlue = 0.5f + 0.5f / 30;
    const float wildRed = 0.5f + 0.5f * 0.005f, wildGreen = 0.5f - 0.2f * 0.005f,
                wildBlue = 0.5f - 0.5f * 0.005f;
    struct Case {
        const char* what;
        int committed;
        bool pending;
        float growth;  // before the frame, which grows it first
        float red, green, blue;
    };
    const Case cases[] = {
        {"calm", 2, false, 1.0f, calmRed, calmRed, calmBlue},
        {"grows to 99.99", 1, false, 99.0f, calmRed, calmRed, calmBlue},
        {"grows past 100", 1, false, 99.1f, wildRed, wildGreen, wildBlue},
        {"at the cap", 2, true, 10036.7197f, wildRed, wildGreen, wildBlue},
        {"empty path", 0, false, 1.0f, 0.5f, 0.5f, 0.5f},
        {"only the pending node", 0, true, 500.0f, 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartApp();
        for (int i = 0; i < c.committed; ++i) Click(100 + 50 * i, 200);
        if (c.pending) App().MousePress(400, 300);
        App().growth = c.growth;
        App().fillRed = App().fillGreen = App().fillBlue = 0.5f;
        Frames(1);
        EXPECT_NEAR(App().fillRed, c.red, 1e-6);
        EXPECT_NEAR(App().fillGreen, c.green, 1e-6);
        EXPECT_NEAR(App().fillBlue, c.blue, 1e-6);
    }
}

TEST_F(JitterState, PressesInTheDrawingAreaResetTheGrowth) {
    struct Case {
        const char* what;
        Tool tool;
        int x, y;
        bool resets;
    };
    const Case cases[] = {
        {"pen in the drawing area", Tool::Pen, 500, 200, true},
        {"select on empty space", Tool::Select, 500, 200, true},
        {"select on a node", Tool::Select, 100, 100, true},
        {"pen on the arrow icon", Tool::Pen, 40, 470, false},
        {"select on the pen icon", Tool::Select, 10, 470, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartApp();
        Click(100, 100);
        App().tool = c.tool;
        App().growth = 500;
        App().MousePress(c.x, c.y);
        App().MouseMotion(c.x + 5, c.y + 5);
        App().MouseRelease(c.x + 5, c.y + 5);
        EXPECT_EQ(App().growth, c.resets ? 1.0f : 500.0f);
    }
}

TEST_F(JitterState, APlacedNodeSeedsItsDisplayEntry) {
    Click(100, 100);
    App().displayNodes[1] = PathNode{999, 999, 999, 999, 999, 999, 0};
    App().MousePress(200, 150);
    const PathNode& display = App().displayNodes[1];
    EXPECT_EQ(display.anchorX, 200);
    EXPECT_EQ(display.anchorY, 150);
    EXPECT_EQ(display.outX, 200);
    EXPECT_EQ(display.inY, 150);
    EXPECT_EQ(display.selected, 1.0f);
    // The release leaves the entry alone: it goes on easing toward the pulled handles.
    App().displayNodes[1].outX = 7;
    App().MouseRelease(260, 180);
    EXPECT_EQ(App().displayNodes[1].outX, 7);
    EXPECT_EQ(App().nodes[1].outX, 260);
}

// Each target lies within growth * 0.1 of the model and the copy moves a tenth of the way
// toward it, so the copy never strays further than that, however long it is left alone.
TEST_F(JitterState, ALeftAloneCopyStaysWithinTheNoiseAndSpreadsAsItGrows) {
    PlaceCurvedNodes();
    App().MousePress(500, 300);  // the pending node takes part too
    // Starting on the path: the handles pulled out since the presses are not yet caught up.
    std::copy(App().nodes, App().nodes + App().DrawnCount(), App().displayNodes);
    std::vector<float> spreads;
    Frames(900, [&](int frame) {
        const float spread = Spread();
        ASSERT_LE(spread, App().growth * 0.1f * 1.0001f) << "frame " << frame;
        if (frame % 100 == 0) spreads.push_back(spread);
    });
    for (size_t i = 3; i < spreads.size(); ++i)
        EXPECT_GT(spreads[i], spreads[i - 3] * 5) << "after " << 100 * (i + 1) << " frames";
    EXPECT_GT(spreads.back(), 100);
    // Every coordinate takes its own draw: no two wander alike.
    const PathNode& d = App().displayNodes[1];
    const PathNode& m = App().nodes[1];
    std::vector<float> offsets;
    for (float PathNode::*c : kNodeCoordinates) offsets.push_back(d.*c - m.*c);
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(std::adjacent_find(offsets.begin(), offsets.end()), offsets.end());
}

TEST_F(JitterState, APressBringsTheScatteredCopyBackOntoThePath) {
    PlaceCurvedNodes();
    Frames(1000);
    ASSERT_GT(Spread(), 100);
    App().tool = Tool::Select;
    Click(600, 50);
    Frames(80);
    EXPECT_LT(Spread(), 1.0f);
}

TEST_F(JitterState, DeletionCompactsTheModelButNotTheCopy) {
    PlaceCurvedNodes();
    Frames(300);
    const std::vector<PathNode> before(App().displayNodes, App().displayNodes + 3);
    App().tool = Tool::Select;
    Click(600, 50);   // clears the selection the pen left on the last node
    Click(200, 150);  // picks node 0
    App().Keyboard(127, 0, 0);
    ASSERT_EQ(App().nodeCount, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(App().displayNodes[i].anchorX, before[i].anchorX);
    // Display nodes 0 and 1 now ease toward the former nodes 1 and 2; entry 2 is left as it was.
    EXPECT_GT(Spread(), 100);
    Frames(80);
    EXPECT_LT(Spread(), 1.0f);
    EXPECT_EQ(App().displayNodes[2].anchorX, before[2].anchorX);
    EXPECT_EQ(App().displayNodes[2].inY, before[2].inY);
}

}  // namespace

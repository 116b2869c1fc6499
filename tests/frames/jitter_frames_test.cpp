// The frames of pen-jitter as recorded GL calls: the display copy in place of the path, marks
// coloured by the model, grown and turned anchor squares, and the red marker of the pen.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "frame_helpers.h"

namespace {

using namespace frames;

constexpr Rgba4 kOutline{1, 1, 1, 0.7f};

class JitterFrame : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        srand(1);
    }
    // The glRectf calls that draw anchor squares: those made under a glRotatef.
    std::vector<rec::Call> TurnedRects() const {
        std::vector<rec::Call> out;
        bool turned = false;
        for (const rec::Call& c : rec::Gl().calls) {
            if (c.Is("glRotatef")) turned = true;
            if (c.Is("glPopMatrix")) turned = false;
            if (c.Is("glRectf") && turned) out.push_back(c);
        }
        return out;
    }
};

TEST_F(JitterFrame, ThePathIsDrawnFromTheDisplayCopy) {
    App().tool = Tool::Pen;
    Drag(100, 100, 140, 80);
    Drag(300, 200, 330, 250);
    App().MousePress(200, 350);  // the pending node takes part
    App().growth = 3000;         // wide enough that the copy is far from the model
    for (int i = 0; i < 20; ++i) App().RenderScene();
    // From black, one frame's drift toward the wild orange (1, 0.3, 0) at 0.005 a frame.
    App().fillRed = App().fillGreen = App().fillBlue = 0.0f;
    Frame();
    const PathNode* d = App().displayNodes;
    auto paths = frames::PathPrimitives(Gl());
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].mode, unsigned(GL_POLYGON));
    EXPECT_EQ(paths[1].mode, unsigned(GL_LINES));
    const Rgba4 fill = paths[0].vertices[0].colour;
    EXPECT_FLOAT_EQ(fill[0], 0.005f);
    EXPECT_FLOAT_EQ(fill[1], 0.0015f);
    EXPECT_FLOAT_EQ(fill[2], 0.0f);
    EXPECT_FLOAT_EQ(fill[3], 0.4f);
    EXPECT_EQ(paths[1].vertices[0].colour, kOutline);
    for (const rec::Primitive& p : paths) {
        ASSERT_EQ(p.vertices.size(), 180u);
        frames::ExpectSegment(p.vertices, 0, d[0], d[1], kCurveSteps);
        frames::ExpectSegment(p.vertices, 60, d[1], d[2], kCurveSteps);
        frames::ExpectSegment(p.vertices, 120, d[2], d[0], kCurveSteps);
    }
    EXPECT_GT(std::fabs(paths[0].vertices[0].x - App().nodes[0].anchorX), 1.0f);

    App().closed = false;
    Frame();
    paths = frames::PathPrimitives(Gl());
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[1].vertices.size(), 120u) << "no closing segment on an open path";
}

TEST_F(JitterFrame, TheFirstPenPressShowsItsMarksAndTheRedMarkerButNoPath) {
    App().MousePress(200, 150);
    Frame();
    EXPECT_TRUE(frames::PathPrimitives(Gl()).empty());
    const std::vector<Mark> marks = frames::Marks(Gl());
    ASSERT_EQ(marks.size(), 6u);  // two handle squares, the line, the anchor, the red pair
    for (const Mark& m : marks) {
        EXPECT_NEAR(m.x, 200, 0.2);
        EXPECT_NEAR(m.y, 150, 0.2);
    }
    EXPECT_EQ(marks[4].colour, kPendingLine);
    EXPECT_EQ(marks[5].colour, kPendingAnchor);
}

TEST_F(JitterFrame, MarksStandOnTheCopyInTheModelsSelectionColours) {
    PlaceNodes({{100, 100}, {200, 100}, {300, 100}});
    App().nodes[0].selected = 1.0f;
    App().nodes[1].selected = 0.999f;  // not exactly 1: unselected
    App().nodes[2].selected = 0.0f;
    // The copy's own marks, opposite to the model's, must not decide.
    App().displayNodes[0].selected = 0.0f;
    App().displayNodes[2].selected = 1.0f;
    App().growth = 2000;
    Frame();
    const PathNode* d = App().displayNodes;
    const std::vector<Mark> marks = frames::Marks(Gl());
    const std::vector<Mark> expected = {
        {Mark::Square, d[0].outX, d[0].outY, kHandleSel},
        {Mark::Square, d[0].inX, d[0].inY, kHandleSel},
        {Mark::Square, d[1].outX, d[1].outY, kHandleUn},
        {Mark::Square, d[1].inX, d[1].inY, kHandleUn},
        {Mark::Square, d[2].outX, d[2].outY, kHandleUn},
        {Mark::Square, d[2].inX, d[2].inY, kHandleUn},
        {Mark::Line, d[0].inX, d[0].inY, kLineSel},
        {Mark::Line, d[1].inX, d[1].inY, kLineUn},
        {Mark::Line, d[2].inX, d[2].inY, kLineUn},
        {Mark::Square, d[0].anchorX, d[0].anchorY, kAnchorSel},
        {Mark::Square, d[1].anchorX, d[1].anchorY, kAnchorUn},
        {Mark::Square, d[2].anchorX, d[2].anchorY, kAnchorUn},
    };
    EXPECT_EQ(marks, expected);
    EXPECT_NE(d[1].outX, App().nodes[1].outX);
    // Handle lines run between the copy's own handles.
    const auto lines = Gl().CallsNamed("glVertex3f");
    bool found = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        found = found || (lines[i].args[0] == d[1].inX && lines[i + 1].args[0] == d[1].outX);
    EXPECT_TRUE(found);
}

// Half side growth * 0.0033333334 + 3 and a turn within growth * 0.00125 degrees, drawn afresh
// for every square; handle squares stay 6 by 6 and unturned.
TEST_F(JitterFrame, AnchorSquaresGrowAndTurnWithTheGrowth) {
    struct Case {
        float growth;  // before the frame, which grows it first
        float half;
        double maxTurn;
    };
    for (Case c : {Case{1.0f, 3.00336671f, 0.0012625}, Case{10036.7197f, 36.4557343f, 12.546}}) {
        SCOPED_TRACE(testing::Message() << "growth " << c.growth);
        StartApp();
        PlaceNodes({{100, 100}, {200, 100}, {300, 100}});
        App().growth = c.growth;
        Frame();
        const auto turns = Gl().CallsNamed("glRotatef");
        const auto turned = TurnedRects();
        ASSERT_EQ(turns.size(), 3u);
        ASSERT_EQ(turned.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Args(turned[i]), (std::vector<double>{-c.half, -c.half, c.half, c.half}));
            EXPECT_LE(std::fabs(turns[i].args[0]), c.maxTurn);
            EXPECT_EQ((std::vector<double>(turns[i].args.begin() + 1, turns[i].args.begin() + 4)),
                      (std::vector<double>{0, 0, 1}));
        }
        EXPECT_NE(turns[0].args[0], turns[1].args[0]);
        EXPECT_NE(turns[1].args[0], turns[2].args[0]);
        EXPECT_GT(std::fabs(turns[0].args[0]), c.maxTurn / 1000);
        EXPECT_EQ(Gl().Count("glRectf"), 9);
        for (const rec::Call& r : Gl().CallsNamed("glRectf")) {
            if (r.args[0] == -c.half) continue;
            EXPECT_EQ(Args(r), (std::vector<double>{-3, -3, 3, 3}));
        }
    }
}

// One seeded frame over three nodes, worked out by hand from the rules: the six draws of each node
// in the order anchorX, anchorY, outX, outY, inX, inY, then one turn per anchor square, every
// result in double precision stored as single. At these growths the half side and each turn come
// out as other floats in single precision.
TEST_F(JitterFrame, ASeededFrameGivesTheseCoordinatesTurnsAndHalfSides) {
    struct Expected {
        float growth;  // before the frame, which grows it first
        float display[3][6];
        float turns[3];
        float half;
    };
    const Expected kExpected[] = {
        {49.92f,
         {{200.343063f, 149.893509f, 204.285477f, 147.300964f, 196.4151f, 152.695007f},
          {419.833832f, 180.270493f, 422.775909f, 185.054428f, 416.977203f, 175.129944f},
          {299.863647f, 380.013519f, 296.456024f, 382.419678f, 304.136871f, 378.219116f}},
         {-0.0451748595f, 0.0134849465f, -0.0609698072f},
         3.16806388f},
        {1586.0f,
         {{210.899216f, 146.616577f, 213.069885f, 156.561691f, 209.18808f, 143.310226f},
          {414.720764f, 188.593735f, 415.880676f, 186.729111f, 416.276001f, 179.128448f},
          {295.668182f, 380.429718f, 310.488464f, 395.333771f, 308.34845f, 384.961914f}},
         {-1.43524301f, 0.428427994f, -1.93706167f},
         8.33953381f},
    };
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(testing::Message() << "growth " << e.growth);
        StartApp();
        // Each display entry is seeded on its press point; the handles are pulled after.
        Drag(200, 150, 240, 120);
        Drag(420, 180, 450, 230);
        Drag(300, 380, 260, 400);
        App().growth = e.growth;
        srand(1);
        Frame();
        for (int i = 0; i < 3; ++i) {
            const PathNode& d = App().displayNodes[i];
            const float got[6] = {d.anchorX, d.anchorY, d.outX, d.outY, d.inX, d.inY};
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(got[c], e.display[i][c]) << "node " << i << ", coordinate " << c;
        }
        const auto turns = Gl().CallsNamed("glRotatef");
        const auto turned = TurnedRects();
        ASSERT_EQ(turns.size(), 3u);
        ASSERT_EQ(turned.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(turns[i].args[0], e.turns[i]) << "anchor " << i;
            EXPECT_EQ(Args(turned[i]), (std::vector<double>{-e.half, -e.half, e.half, e.half}));
        }
    }
}

// The anchor's turn is done in its own pushed matrix, after moving to the display anchor.
TEST_F(JitterFrame, EachAnchorSquareTurnsAboutItsDisplayAnchor) {
    PlaceNodes({{100, 100}});
    App().growth = 500;
    Frame();
    const std::vector<std::string> sequence =
        Gl().Sequence({"glPushMatrix", "glTranslatef", "glRotatef", "glRectf", "glPopMatrix"});
    const std::vector<std::string> anchor(sequence.begin() + 8, sequence.begin() + 13);
    EXPECT_EQ(anchor, (std::vector<std::string>{"glPushMatrix", "glTranslatef", "glRotatef",
                                                "glRectf", "glPopMatrix"}));
    const auto moves = Gl().CallsNamed("glTranslatef");
    EXPECT_EQ(Args(moves[2]), (std::vector<double>{App().displayNodes[0].anchorX,
                                                   App().displayNodes[0].anchorY, 0}));
    EXPECT_EQ(Gl().matrixDepth, 0);
}

TEST_F(JitterFrame, TheRedMarkerShowsThePendingNodeWhereTheModelHasIt) {
    PlaceNodes({{100, 100}});
    App().MousePress(200, 200);
    App().MouseMotion(260, 230);
    Frame();
    std::vector<Mark> marks = frames::Marks(Gl());
    ASSERT_EQ(marks.size(), 10u);  // two nodes' marks and the red pair
    EXPECT_EQ(marks[8], (Mark{Mark::Line, 140, 170, kPendingLine}));
    EXPECT_EQ(marks[9], (Mark{Mark::Square, 200, 200, kPendingAnchor}));
    const auto lines = Gl().CallsNamed("glVertex3f");
    // The red line's far end is the pointer, exactly, while the copy's handle trails behind.
    bool reachesPointer = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        reachesPointer =
            reachesPointer || (lines[i].args[0] == 140 && lines[i].args[1] == 170 &&
                               lines[i + 1].args[0] == 260 && lines[i + 1].args[1] == 230);
    EXPECT_TRUE(reachesPointer);
    EXPECT_LT(App().displayNodes[1].outX, 250);
    EXPECT_EQ(Args(Gl().CallsNamed("glRectf").back()), (std::vector<double>{-3, -3, 3, 3}));

    App().MouseRelease(260, 230);
    Frame();
    EXPECT_EQ(frames::Marks(Gl()).size(), 8u) << "no marker once the node is committed";
}

TEST_F(JitterFrame, AfterADeletionOnlyTheRemainingNodesAreDrawn) {
    PlaceNodes({{100, 100}, {200, 100}, {300, 100}});
    App().tool = Tool::Select;
    Click(600, 50);
    Click(100, 100);
    App().Keyboard(127, 0, 0);
    Frame();
    EXPECT_EQ(Gl().Count("glRotatef"), 2);
    const auto paths = frames::PathPrimitives(Gl());
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].vertices.size(), 120u);
    // Display node 0 still stands on the removed node and starts its glide toward (200, 100).
    EXPECT_NEAR(paths[0].vertices[0].x, 110, 0.5);
}

TEST_F(JitterFrame, OrderOfThePasses) {
    PlaceNodes({{100, 100}, {200, 150}});
    App().nodes[1].selected = 0.0f;
    App().tool = Tool::Select;
    App().MousePress(400, 400);
    App().MouseMotion(450, 420);
    // Already at the calm blue, the fill stays there.
    App().fillRed = 0.3f;
    App().fillGreen = 0.3f;
    App().fillBlue = 1.0f;
    Frame();
    const std::vector<Rgba4> expected = {{0.3f, 0.3f, 1.0f, 0.4f},
                                         kOutline,
                                         kHandleUn,
                                         kHandleUn,
                                         kLineUn,
                                         kLineUn,
                                         kAnchorUn,
                                         kAnchorUn,
                                         {1, 1, 1, 0.2f},
                                         {1, 1, 1, 1},
                                         {1, 1, 1, 1},
                                         {1, 1, 1, 0.5f}};
    EXPECT_EQ(frames::ColourSequence(Gl()), expected);
}

}  // namespace

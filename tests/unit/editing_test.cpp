#include <vector>

#include "app_fixture.h"

namespace {

class Editing : public AppTest {
protected:
    PathNode& Node(int i) { return App().nodes[i]; }
    std::vector<float> Selection() {
        std::vector<float> s;
        for (int i = 0; i < App().nodeCount; ++i) s.push_back(Node(i).selected);
        return s;
    }
    std::vector<float> AnchorXs() {
        std::vector<float> s;
        for (int i = 0; i < App().nodeCount; ++i) s.push_back(Node(i).anchorX);
        return s;
    }
};

TEST_F(Editing, StartsWithAnEmptyClosedPathAndThePen) {
    EXPECT_EQ(App().nodeCount, 0);
    EXPECT_TRUE(App().closed);
    EXPECT_EQ(App().tool, Tool::Pen);
    EXPECT_FALSE(App().buttonDown);
}

TEST_F(Editing, ToolBarEdges) {
    // The window is 480 high: the tool bar spans y 449 to 479 and x 0 to 63.
    struct Case {
        int x, y;
        bool toolBar;
        Tool tool;  // the tool after a press, starting from the other one
    } cases[] = {
        {0, 460, true, Tool::Pen},     {31, 460, true, Tool::Pen},    {32, 460, true, Tool::Select},
        {63, 460, true, Tool::Select}, {64, 460, false, Tool::Pen},   {-1, 460, false, Tool::Pen},
        {10, 448, false, Tool::Pen},   {10, 449, true, Tool::Pen},    {10, 479, true, Tool::Pen},
        {10, 480, false, Tool::Pen},   {40, 449, true, Tool::Select},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.x << ", " << c.y);
        StartApp();
        // Start from the other tool, so that a switch shows; presses elsewhere use the pen.
        App().tool = !c.toolBar ? Tool::Pen : c.tool == Tool::Pen ? Tool::Select : Tool::Pen;
        App().MousePress(c.x, c.y);
        EXPECT_EQ(App().buttonDown, !c.toolBar);
        if (c.toolBar) {
            EXPECT_EQ(App().tool, c.tool);
        }
        App().MouseMotion(c.x + 20, c.y - 20);
        App().MouseRelease(c.x + 20, c.y - 20);
        EXPECT_EQ(App().nodeCount, c.toolBar ? 0 : 1);
        EXPECT_EQ(App().mouseX, c.x + 20);
    }
}

TEST_F(Editing, PenPressDragAndReleaseMirrorTheHandles) {
    PlaceNodes({{10, 10}});
    App().MousePress(100, 200);
    EXPECT_EQ(Selection(), (std::vector<float>{0.0f}));
    EXPECT_EQ(Node(1).selected, 1.0f);
    App().MouseMotion(110, 195);
    EXPECT_EQ(Node(1).outX, 110);
    EXPECT_EQ(Node(1).inX, 90);
    EXPECT_EQ(Node(1).inY, 205);
    EXPECT_EQ(App().nodeCount, 1) << "not committed before the release";
    App().MouseRelease(130, 180);
    ASSERT_EQ(App().nodeCount, 2);
    const PathNode& n = Node(1);
    EXPECT_EQ((std::vector<float>{n.anchorX, n.anchorY, n.outX, n.outY, n.inX, n.inY}),
              (std::vector<float>{100, 200, 130, 180, 70, 220}));
    EXPECT_EQ(Selection(), (std::vector<float>{0.0f, 1.0f}));
    // A click without motion leaves a corner point.
    EXPECT_EQ(Node(0).outX, Node(0).anchorX);
    EXPECT_EQ(Node(0).inY, Node(0).anchorY);
}

TEST_F(Editing, PickReachIsMeasuredBetweenTruncatedIntegers) {
    struct Case {
        float px, py;
        int x, y;
        bool hit;
    } cases[] = {
        {100, 100, 102, 102, true},    {100, 100, 98, 98, true},     {100, 100, 103, 100, false},
        {100, 100, 100, 97, false},    {10.9f, 10.9f, 8, 12, true},  {10.9f, 10.9f, 12, 8, true},
        {10.9f, 10.9f, 13, 10, false}, {10.9f, 10.9f, 7, 10, false}, {-2.5f, 5, -4, 5, true},
        {-2.5f, 5, 0, 5, true},        {-2.5f, 5, -5, 5, false},     {-2.5f, 5, 1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "point " << c.px << ", " << c.py << " pointer " << c.x << ", " << c.y);
        StartApp();
        App().nodes[0] = PathNode{c.px, c.py, c.px, c.py, c.px, c.py, 0.0f};
        App().nodeCount = 1;
        App().tool = Tool::Select;
        App().MousePress(c.x, c.y);
        EXPECT_EQ(App().movingSelection, c.hit);
        EXPECT_EQ(Node(0).selected, c.hit ? 1.0f : 0.0f);
        EXPECT_EQ(App().dragX, c.x);
    }
}

TEST_F(Editing, PickTakesTheLowestIndexAndAddsToTheSelection) {
    PlaceNodes({{300, 300}, {100, 100}, {101, 101}});
    App().tool = Tool::Select;
    App().MousePress(100, 100);
    App().MouseRelease(100, 100);
    EXPECT_EQ(Selection(), (std::vector<float>{0, 1, 1}));  // node 2 stayed selected from the pen
    App().nodes[2].selected = 0;
    App().MousePress(101, 101);
    EXPECT_EQ(Selection(), (std::vector<float>{0, 1, 0}));
}

TEST_F(Editing, PressOnAHandleSelectsItsNodeAndTheDragMovesEverySelectedNode) {
    App().MousePress(100, 100);
    App().MouseRelease(140, 100);  // handles at (140, 100) and (60, 100)
    PlaceNodes({{300, 300}, {400, 50}});
    App().tool = Tool::Select;
    App().MousePress(300, 300);  // node 1; node 2 is still selected from the pen
    App().MouseRelease(300, 300);
    App().MousePress(61, 99);  // node 0's incoming handle
    EXPECT_EQ(Selection(), (std::vector<float>{1, 1, 1}));
    App().MouseMotion(64, 97);
    App().MouseMotion(66, 96);
    App().MouseRelease(66, 96);
    for (int i : {0, 1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Node(i).inX - Node(i).anchorX, Node(i).anchorX - Node(i).outX);
    }
    EXPECT_EQ(Node(0).anchorX, 105);
    EXPECT_EQ(Node(0).anchorY, 97);
    EXPECT_EQ(Node(0).outX, 145);
    EXPECT_EQ(Node(0).inX, 65);
    EXPECT_EQ(Node(1).anchorX, 305);
    EXPECT_EQ(Node(1).anchorY, 297);
    EXPECT_EQ(Node(2).anchorY, 47);
    EXPECT_EQ(App().dragX, 66);
}

TEST_F(Editing, PressOnEmptySpaceDeselectsEverything) {
    PlaceNodes({{100, 100}, {200, 200}});
    App().tool = Tool::Select;
    Click(400, 50);
    EXPECT_EQ(Selection(), (std::vector<float>{0, 0}));
    EXPECT_FALSE(App().movingSelection);
}

TEST_F(Editing, BandSelectsTheAnchorsStrictlyInsideInAllFourDirections) {
    PlaceNodes({{100, 100}, {150, 150}, {200, 200}});
    App().nodes[1].outX = 500;  // handles do not count
    App().tool = Tool::Select;
    struct Case {
        int x0, y0, x1, y1;
        std::vector<float> selected;
    } cases[] = {
        {90, 90, 160, 160, {1, 1, 0}},
        {160, 160, 90, 90, {1, 1, 0}},
        {160, 90, 90, 160, {1, 1, 0}},
        {90, 160, 160, 90, {1, 1, 0}},
        // Anchors on an edge stay out, whichever corner the band starts from: the first and
        // last anchors on the band's left and right edges, then on its top and bottom.
        {100, 90, 200, 210, {0, 1, 0}},
        {200, 210, 100, 90, {0, 1, 0}},
        {200, 90, 100, 210, {0, 1, 0}},
        {100, 210, 200, 90, {0, 1, 0}},
        {90, 100, 210, 200, {0, 1, 0}},
        {210, 200, 90, 100, {0, 1, 0}},
        {210, 100, 90, 200, {0, 1, 0}},
        {90, 200, 210, 100, {0, 1, 0}},
        {50, 50, 50, 300, {0, 0, 0}},    // zero width
        {50, 120, 300, 120, {0, 0, 0}},  // zero height
        {0, 0, 400, 400, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        App().MousePress(c.x0, c.y0);
        App().MouseMotion(c.x0 + 1, c.y0 + 1);  // a band is recomputed from scratch
        App().MouseMotion(c.x1, c.y1);
        EXPECT_EQ(Selection(), c.selected);
        App().MouseRelease(c.x1, c.y1);
        EXPECT_EQ(Selection(), c.selected);
        EXPECT_EQ(App().dragX, c.x0);
    }
}

// Each motion selects what the band from the press to the pointer holds now, so drawing the band
// back off an anchor releases it.
TEST_F(Editing, BandSelectionFollowsTheBandAsItShrinksAndTurns) {
    PlaceNodes({{100, 100}, {150, 150}, {200, 200}});
    App().tool = Tool::Select;
    App().MousePress(90, 90);
    const struct {
        int x, y;
        std::vector<float> selected;
    } motions[] = {
        {210, 210, {1, 1, 1}}, {160, 160, {1, 1, 0}}, {120, 120, {1, 0, 0}},
        {80, 80, {0, 0, 0}},   {160, 120, {1, 0, 0}}, {210, 160, {1, 1, 0}},
    };
    for (const auto& m : motions) {
        App().MouseMotion(m.x, m.y);
        EXPECT_EQ(Selection(), m.selected) << "band to " << m.x << "," << m.y;
    }
    App().MouseRelease(210, 160);
    EXPECT_EQ(Selection(), (std::vector<float>{1, 1, 0}));
}

TEST_F(Editing, DeleteKeepsTheOrderOfTheRest) {
    PlaceNodes({{10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}});
    for (int i = 0; i < 5; ++i) App().nodes[i].selected = (i == 1 || i == 3) ? 1.0f : 0.0f;
    App().DeleteSelected();
    EXPECT_EQ(AnchorXs(), (std::vector<float>{10, 30, 50}));
    // The entries past the new count keep their old contents.
    EXPECT_EQ(Node(3).anchorX, 40);
    EXPECT_EQ(Node(4).anchorX, 50);
    App().DeleteSelected();
    EXPECT_EQ(App().nodeCount, 3);
    for (int i = 0; i < 3; ++i) App().nodes[i].selected = 1.0f;
    App().DeleteSelected();
    EXPECT_EQ(App().nodeCount, 0);
}

TEST_F(Editing, APenPressAtCapacityChangesNothing) {
    for (int i = 0; i < kMaxNodes; ++i) Click(i % 600, 10 + i / 600);
    ASSERT_EQ(App().nodeCount, kMaxNodes);
    const PathNode last = Node(kMaxNodes - 1);
    App().MousePress(300, 300);
    EXPECT_TRUE(App().buttonDown);
    EXPECT_EQ(Node(kMaxNodes - 1).selected, 1.0f) << "nothing deselected";
    App().MouseMotion(350, 320);
    App().MouseRelease(360, 330);
    EXPECT_EQ(App().nodeCount, kMaxNodes);
    EXPECT_EQ(Node(kMaxNodes - 1).anchorX, last.anchorX);
    EXPECT_EQ(Node(kMaxNodes - 1).outX, last.outX);
    // Deleting makes room again.
    App().tool = Tool::Select;
    App().DeleteSelected();
    App().tool = Tool::Pen;
    Click(5, 5);
    EXPECT_EQ(App().nodeCount, kMaxNodes);
    EXPECT_EQ(Node(kMaxNodes - 1).anchorX, 5);
}

// A drag under way goes on by the rules of whichever tool is current when each event comes;
// only a node that a pen press filled may be reshaped or committed.
TEST_F(Editing, ToolChangesDuringADragNeverCommitAnEntryNoPressFilled) {
    PlaceNodes({{10, 10}, {20, 20}});
    App().nodes[2] = PathNode{999, 999, 999, 999, 999, 999, 1.0f};  // a stale entry
    App().tool = Tool::Select;
    App().MousePress(300, 300);  // a band
    App().tool = Tool::Pen;
    EXPECT_EQ(App().DrawnCount(), 2);
    App().MouseMotion(310, 310);
    App().MouseRelease(320, 320);
    EXPECT_EQ(App().nodeCount, 2);
    EXPECT_EQ(Node(2).outX, 999);

    // Pen to select and back during a pen drag: the node the press filled is still the one.
    App().MousePress(100, 100);
    App().tool = Tool::Select;
    App().MouseMotion(400, 400);  // acts as a band from the last select press
    EXPECT_EQ(Selection(), (std::vector<float>{0, 0}));
    App().tool = Tool::Pen;
    App().MouseRelease(110, 100);
    ASSERT_EQ(App().nodeCount, 3);
    EXPECT_EQ(Node(2).anchorX, 100);
    EXPECT_EQ(Node(2).outX, 110);

    // A deletion during a pen drag leaves a different entry at nodeCount: it is not committed.
    App().MousePress(200, 200);
    App().tool = Tool::Select;
    App().nodes[0].selected = 1.0f;
    App().DeleteSelected();
    App().tool = Tool::Pen;
    App().MouseMotion(220, 220);
    App().MouseRelease(220, 220);
    EXPECT_EQ(App().nodeCount, 2);
    EXPECT_EQ(AnchorXs(), (std::vector<float>{20, 100}));
    EXPECT_EQ(Node(1).outX, 110);
}

TEST_F(Editing, ReleaseEndsEveryDragAndMotionWithoutAButtonOnlyRecordsThePointer) {
    PlaceNodes({{100, 100}});
    const PathNode before = Node(0);
    App().MouseMotion(300, 40);
    EXPECT_EQ(App().mouseX, 300);
    EXPECT_EQ(App().mouseY, 40);
    EXPECT_EQ(Node(0).outX, before.outX);
    App().tool = Tool::Select;
    App().MousePress(100, 100);
    EXPECT_TRUE(App().movingSelection);
    App().MouseRelease(100, 100);
    EXPECT_FALSE(App().movingSelection);
    EXPECT_FALSE(App().buttonDown);
}

}  // namespace

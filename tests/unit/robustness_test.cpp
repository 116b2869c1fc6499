// Any sequence of presses, drags, keys and tool changes keeps the path sound, in every program:
// the count within capacity, every selection mark exactly 0 or 1, every node's handles mirrored
// about its anchor, and every committed node one that a pen press placed.
#include <GL/freeglut.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "app_fixture.h"

namespace {

class Robustness : public AppTest {
protected:
    void ExpectSound(const char* context) {
        SCOPED_TRACE(context);
        ASSERT_GE(App().nodeCount, 0);
        ASSERT_LE(App().nodeCount, kMaxNodes);
        for (int i = 0; i < App().nodeCount; ++i) {
            const PathNode& n = App().nodes[i];
            ASSERT_TRUE(n.selected == 0.0f || n.selected == 1.0f) << "node " << i;
            const float tolerance = 1e-3f * (1 + std::fabs(n.anchorX) + std::fabs(n.anchorY));
            ASSERT_NEAR(n.inX, 2 * n.anchorX - n.outX, tolerance) << "node " << i;
            ASSERT_NEAR(n.inY, 2 * n.anchorY - n.outY, tolerance) << "node " << i;
        }
    }
    void FillToCapacity() {
        for (int i = 0; i < kMaxNodes; ++i) Drag(100 + i % 500, 100 + i / 500, 110 + i % 500, 95);
        ASSERT_EQ(App().nodeCount, kMaxNodes);
    }
};

TEST_F(Robustness, RandomInputKeepsThePathSound) {
    std::mt19937 random(20261222);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Gl().logging = false;
    bool penPressPlaced = false;  // a pen press filled the pending node since the last release
    float pressX = 0, pressY = 0;
    for (int event = 0; event < 20000; ++event) {
        const int before = App().nodeCount;
        const int x = pick(-50, 700), y = pick(-50, 530);
        const int kind = pick(0, 99);
        bool released = false;
        if (kind < 20) {
            penPressPlaced =
                App().tool == Tool::Pen &&
                !(x >= 0 && x < 64 && y > App().windowHeight - 32 && y < App().windowHeight) &&
                App().nodeCount < kMaxNodes;
            pressX = float(x);
            pressY = float(y);
            App().MousePress(x, y);
        } else if (kind < 60) {
            App().MouseMotion(x, y);
        } else if (kind < 78) {
            App().MouseRelease(x, y);
            released = true;
        } else if (kind < 95) {
            const unsigned char keys[] = {'c', 'p', 'v', 8, 127, 'C', 'V', 3, 'x', 27 - 1};
            App().Keyboard(keys[pick(0, 9)], x, y);
        } else if (kind < 97) {
            App().SpecialKey(pick(0, 1) ? GLUT_KEY_F11 : pick(1, 120), x, y);
        } else {
            App().RenderScene();
        }
        if (App().nodeCount > before) {
            ASSERT_EQ(App().nodeCount, before + 1);
            ASSERT_TRUE(released && penPressPlaced)
                << "event " << event << ": a node nobody placed";
            ASSERT_EQ(App().nodes[before].anchorX, pressX);
            ASSERT_EQ(App().nodes[before].anchorY, pressY);
        }
        if (App().nodeCount < before) penPressPlaced = false;  // the pending entry moved on
        if (released) penPressPlaced = false;
        ExpectSound("random input");
        if (HasFatalFailure()) return;
    }
}

TEST_F(Robustness, AtCapacityNoPressChangesThePath) {
    FillToCapacity();
    Gl().logging = false;
    std::vector<PathNode> before(App().nodes, App().nodes + kMaxNodes);
    auto expectPathUnchanged = [&](const char* what) {
        EXPECT_EQ(App().nodeCount, kMaxNodes) << what;
        EXPECT_EQ(std::memcmp(before.data(), App().nodes, sizeof(PathNode) * kMaxNodes), 0) << what;
    };
    App().MousePress(300, 300);
    App().MouseMotion(350, 320);
    App().RenderScene();
    App().MouseRelease(360, 330);
    App().RenderScene();
    expectPathUnchanged("a pen stroke at capacity");

    // Band-select a block, move it, and delete it: the select tool works as usual when full.
    App().Keyboard('v', 0, 0);
    App().MousePress(95, 90);  // clear of every node's reach
    App().MouseMotion(200, 105);
    App().MouseRelease(200, 105);
    int selected = 0, inside = 0;
    for (int i = 0; i < kMaxNodes; ++i) {
        const PathNode& n = App().nodes[i];
        selected += n.selected == 1.0f;
        inside += n.anchorX > 95 && n.anchorX < 200 && n.anchorY > 90 && n.anchorY < 105;
    }
    EXPECT_GT(selected, 0);
    EXPECT_EQ(selected, inside);
    App().MousePress(100, 100);
    App().MouseMotion(130, 140);
    App().MouseRelease(130, 140);
    EXPECT_EQ(App().nodes[0].anchorX, 130);
    App().RenderScene();
    App().Keyboard(127, 0, 0);
    EXPECT_EQ(App().nodeCount, kMaxNodes - selected);
    ExpectSound("after the deletion");

    // The room made is filled again, and then the path is full once more.
    App().Keyboard('p', 0, 0);
    for (int i = 0; i < selected + 3; ++i) Click(600, 400);
    App().RenderScene();
    EXPECT_EQ(App().nodeCount, kMaxNodes);
    ExpectSound("full again");
}

}  // namespace

// pen-echo on a private X server: after a node is moved, the echo layers are seen trailing
// behind the path and then settling onto it.
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>

#include "full_screen_fixture.h"

namespace {

using namespace screen;

// The white outline, over black or over the faint layers.
bool IsWhiteOutline(Rgb c) {
    return c.r >= 90 && c.g >= 90 && c.b >= 90 &&
           std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) <= 40;
}

// How far p lies outside the triangle t: the largest distance past one of its edges, or 0
// inside.
double DistanceOutside(Point p, const Point (&t)[3]) {
    // Which side is inside follows from the triangle's orientation.
    const double turn =
        double(t[1].x - t[0].x) * (t[2].y - t[0].y) - double(t[1].y - t[0].y) * (t[2].x - t[0].x);
    double outside = 0;
    for (int i = 0; i < 3; ++i) {
        const Point a = t[i], b = t[(i + 1) % 3];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const double cross = double(b.x - a.x) * (p.y - a.y) - double(b.y - a.y) * (p.x - a.x);
        outside = std::max(outside, -cross * (turn > 0 ? 1 : -1) / length);
    }
    return outside;
}

// Node 0 is moved from kA to here, far from where it was.
constexpr Point kMovedA{800, 150};
// Beyond this distance from the path nothing belongs to it: not the smoothed outline, the marks
// or the links between settled echoes.
constexpr double kMargin = 8;

class PenEchoTest : public FullScreenTest {
protected:
    // Pixels that are drawn but lie well away from the triangle kMovedA, kB, kC: only echoes
    // that have not caught up with the path can be there.
    int StrayPixels() {
        const Image shot = Shot();
        const Point triangle[3] = {kMovedA, kB, kC};
        const Rect toolBar = ToolBar();
        int count = 0;
        for (int y = 0; y < shot.area.height; ++y) {
            for (int x = 0; x < shot.area.width; ++x) {
                if (toolBar.Contains(x, y) || !NotBlack(shot.At(x, y))) continue;
                if (DistanceOutside({x, y}, triangle) > kMargin) ++count;
            }
        }
        return count;
    }
};

TEST_F(PenEchoTest, MovedNodesEchoesTrailAndThenSettleOntoThePath) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickAt(kA);
    ClickAt(kB);
    ClickAt(kC);
    ASSERT_TRUE(Session().WaitForPixels(window_, Around(Between(kA, kB), 2), IsWhiteOutline))
        << "no outline between the first two nodes";

    // Select node 0 alone (the last pen press left node 2 selected) and drag it away.
    Session().Key(window_, XK_v);
    ClickAt({900, 600});
    Session().Drag(window_, kA.x, kA.y, kMovedA.x, kMovedA.y);
    ASSERT_TRUE(Session().WaitForPixels(window_, Around(Between(kMovedA, kB), 2), IsWhiteOutline))
        << "the outline did not follow the node";
    const int trailing = StrayPixels();
    EXPECT_GT(trailing, 1000) << "no echoes behind the moved node";

    ASSERT_TRUE(Session().WaitFor(
        "the echoes to settle", [this] { return StrayPixels() == 0; }, 30))
        << StrayPixels() << " pixels still off the path";
    // Settled, the layers fill the path where it now is, up to the moved node.
    const Point nearMoved{kMovedA.x - 60, kMovedA.y + 30};
    EXPECT_GT(Shot().Count(Around(nearMoved, 3), NotBlack), 40);
    EXPECT_GT(Shot().Count(Around(Between(kMovedA, kB), 2), IsWhiteOutline), 0);
}

}  // namespace

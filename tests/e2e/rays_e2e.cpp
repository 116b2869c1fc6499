// pen-rays on a private X server: the fan of rays seen in the window's pixels, following the
// pointer as it moves with no button held.
#include "full_screen_fixture.h"

namespace {

using namespace screen;

// The translucent blue of the rays, over black or over other rays.
bool IsRay(Rgb c) {
    return c.b >= 60 && c.r <= 40 && c.g <= 40;
}

// The opaque orange outline, smoothed edges included.
bool IsOrange(Rgb c) {
    return c.r >= 150 && c.g >= 50 && c.g <= 170 && c.b <= 80 && c.r > c.g;
}

// Two places for the pointer, each outside every ray towards the other: the triangle lies
// between x 200 and 520, so the rays to kRight stay right of x 200 and those to kLeft left of
// x 520.
constexpr Point kRight{900, 150};
constexpr Point kLeft{80, 120};

class PenRaysTest : public FullScreenTest {};

TEST_F(PenRaysTest, RaysReachThePointerAndTurnWhenItMoves) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickAt(kA);
    ClickAt(kB);
    ClickAt(kC);
    ASSERT_TRUE(Session().WaitForPixels(window_, Around(Between(kA, kB), 2), IsOrange))
        << "no outline between the first two nodes";

    Session().MoveTo(window_, kRight.x, kRight.y);
    ASSERT_TRUE(Session().WaitForPixels(window_, Around(kRight, 3), IsRay, 10))
        << "no rays at the pointer";
    // The ray from node 1's anchor runs straight to the pointer.
    EXPECT_GT(Shot().Count(Around(Between(kB, kRight), 2), IsRay), 0);
    EXPECT_EQ(Shot().Count(Around(kLeft, 3), IsRay), 0);

    Session().MoveTo(window_, kLeft.x, kLeft.y);
    ASSERT_TRUE(Session().WaitForPixels(window_, Around(kLeft, 3), IsRay, 10))
        << "the rays did not follow the pointer";
    EXPECT_TRUE(Session().WaitForNoPixels(window_, Around(kRight, 3), IsRay));
    EXPECT_GT(Shot().Count(Around(Between(kB, kLeft), 2), IsRay), 0);
    EXPECT_GT(Shot().Count(Around(Between(kA, kB), 2), IsOrange), 0) << "the outline stays";
}

}  // namespace

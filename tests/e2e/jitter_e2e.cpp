// pen-jitter driven as a user would: a path left alone scatters ever wider across the window,
// and a press in the drawing area brings it back onto the path.
#include <X11/keysym.h>

#include <algorithm>

#include "full_screen_fixture.h"

namespace {

using e2e::Image;
using screen::NotBlack;
using screen::Point;

// A rectangle of four corner nodes, well inside the screen and away from the tool bar.
constexpr Point kCorners[] = {{400, 300}, {600, 300}, {600, 450}, {400, 450}};
constexpr int kLeft = 400, kTop = 300, kRight = 600, kBottom = 450;

class PenJitterTest : public screen::FullScreenTest {
protected:
    void DrawRectangle() {
        for (Point p : kCorners) ClickAt(p);
        ASSERT_TRUE(
            Session().WaitForPixels(window_, {kLeft + 20, kTop + 20, 160, 110}, NotBlack, 4000))
            << "no fill inside the rectangle";
    }

    // How far outside the path's rectangle the farthest drawn pixel lies, the tool bar left out.
    int Reach() {
        const Image shot = Shot();
        const int toolBarTop = shot.area.height - 32;
        int reach = 0;
        for (int y = 0; y < shot.area.height; ++y) {
            for (int x = 0; x < shot.area.width; ++x) {
                if ((x < 64 && y >= toolBarTop) || !NotBlack(shot.At(x, y))) continue;
                const int dx = std::max({kLeft - x, x - kRight, 0});
                const int dy = std::max({kTop - y, y - kBottom, 0});
                reach = std::max({reach, dx, dy});
            }
        }
        return reach;
    }

    ::testing::AssertionResult WaitForReach(const char* what, bool beyond, int pixels,
                                            double seconds) {
        int last = 0;
        auto result = Session().WaitFor(
            what,
            [&] {
                last = Reach();
                return beyond ? last > pixels : last <= pixels;
            },
            seconds);
        if (!result) result << " (reach " << last << " pixels)";
        return result;
    }
};

TEST_F(PenJitterTest, ALeftAlonePathScattersAndAPressBringsItBack) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(DrawRectangle());
    // Just drawn, the copy trembles by well under a pixel; the anchor squares reach 4 pixels.
    EXPECT_LE(Reach(), 10);
    // The noise grows by 1% a frame: the copy leaves the path, then scatters wider still.
    EXPECT_TRUE(WaitForReach("the copy leaving the path", true, 20, 60));
    EXPECT_TRUE(WaitForReach("the copy scattering", true, 80, 60));
    // A press with the select tool on empty space changes nothing of the path but calms it.
    Session().Key(window_, XK_v);
    ClickAt({900, 100});
    EXPECT_TRUE(WaitForReach("the copy back on the path", false, 10, 10));
}

}  // namespace

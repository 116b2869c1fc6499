// pen-cycle driven as a user would: the fill of a drawn path swings between warm and cool at the
// beat of the display copy.
#include "full_screen_fixture.h"

namespace {

using e2e::Rgb;
using screen::Point;

constexpr Point kCorners[] = {{300, 200}, {700, 200}, {700, 500}, {300, 500}};

// The fill, a third opaque over black: toward orange red, or toward light blue.
bool IsWarm(Rgb c) {
    return c.r >= 45 && c.r > c.b + 30;
}
bool IsCool(Rgb c) {
    return c.b >= 45 && c.b > c.r + 15;
}

class PenCycleTest : public screen::FullScreenTest {};

TEST_F(PenCycleTest, TheFillSwingsBetweenWarmAndCoolOverTheBeats) {
    ASSERT_NO_FATAL_FAILURE(Start());
    for (Point p : kCorners) ClickAt(p);
    // The middle stays inside the copy while its nodes glide from corner to corner.
    const e2e::Rect middle = screen::Around({500, 350}, 10);
    const int most = middle.width * middle.height * 9 / 10;
    for (const char* phase : {"warm", "cool", "warm", "cool"}) {
        const bool warm = phase[0] == 'w';
        EXPECT_TRUE(Session().WaitForPixels(window_, middle, warm ? IsWarm : IsCool, most, 20))
            << "waiting for a " << phase << " fill";
    }
}

}  // namespace

// What pen-plain's path looks like on screen, and its fixture.
#pragma once

#include "full_screen_fixture.h"

namespace plain {

using namespace screen;
using e2e::Image;
using e2e::Rect;
using e2e::Rgb;

// Translucent orange fill over black.
inline bool IsFill(Rgb c) {
    return c.r >= 60 && c.r <= 100 && c.g >= 30 && c.g <= 60 && c.b >= 15 && c.b <= 45 &&
           c.r > c.g && c.g > c.b;
}

// The red outline, over black or over the fill, smoothed edges included.
inline bool IsOutline(Rgb c) {
    return c.r >= 90 && c.g <= 35 && c.b <= 30;
}

class PenPlainTest : public FullScreenTest {
protected:
    void DrawTriangle() {
        ClickAt(kA);
        ClickAt(kB);
        ClickAt(kC);
        ASSERT_TRUE(Session().WaitForPixels(window_, Around(Centre(), 20), IsFill, 400))
            << "no fill inside the triangle";
    }
};

}  // namespace plain

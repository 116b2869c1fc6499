/*
 * Eases a fill colour toward its target and draws the display copy in two passes over the same
 * vertices, a filled polygon first and then a fixed white line outline.
 */
#include "editor/display_copy.h"

namespace {
constexpr Rgba kDisplayOutlineColour{1, 1, 1, 0.7f};
}  // namespace

void DriftFillColour(float& red, float& green, float& blue, const Rgb& target, float rate) {
    // With rate 0.5 and target 1, a channel at 0.2 goes to 0.6, then to 0.8.
    red = EaseToward(red, target.red, rate);
    green = EaseToward(green, target.green, rate);
    blue = EaseToward(blue, target.blue, rate);
}

void DrawDisplayPath(const PathNode* display, int count, bool closed, float red, float green,
                     float blue, float fillAlpha) {
    DrawPathPass(GL_POLYGON, Rgba{red, green, blue, fillAlpha}, display, count, closed);
    DrawPathPass(GL_LINES, kDisplayOutlineColour, display, count, closed);
}

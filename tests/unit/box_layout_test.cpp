/*
 * Checks the pure arithmetic of the message box, without a display: table rows go through BoxDpi
 * and LayOutBox, and Fields flattens each resulting layout so that one vector comparison covers it
 * whole.
 */
#include "platform/x11/box_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plausible means above 0 and below 10000, with fractions kept; null, empty and non-numeric values
// all fall back to 96.
TEST(BoxDpi, TakesAPlausibleXftDpiElseTheDefault) {
    const struct {
        const char* value;
        double dpi;
    } cases[] = {
        {nullptr, 96.0}, {"120", 120.0},  {"144.5", 144.5}, {"9999", 9999.0}, {"0", 96.0},
        {"-120", 96.0},  {"10000", 96.0}, {"", 96.0},       {"high", 96.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoxDpi(c.value), c.dpi) << (c.value != nullptr ? c.value : "none");
    }
}

// Every field, in the order BoxLayout declares them.
std::vector<int> Fields(const BoxLayout& b) {
    // Expected rows match these by position, so a change of order here must be made in every row.
    return {b.x,
            b.y,
            b.width,
            b.height,
            b.padding,
            b.textWidth,
            b.textHeight,
            b.buttonX,
            b.buttonY,
            b.buttonWidth,
            b.buttonHeight,
            b.labelX,
            b.labelBaseline};
}

// In the first row the height is three paddings, two 15-pixel lines and the button: 3 * 16 + 30 +
// 27 = 105. Centring drops the half pixel, (768 - 105) / 2 giving 331, and the label starts one
// pixel before its centred place: (80 - 17) / 2 - 1 = 30.
TEST(LayOutBox, FitsTheTextScalesWithTheDpiAndCentresOnTheArea) {
    const BoxArea screen{0, 0, 1024, 768};
    const struct {
        const char* what;
        BoxText text;
        BoxArea area;
        // At 120 dpi a 6-pixel margin becomes 7.5 and rounds to 8, so the button is 19 + 2 * 8 =
        // 35 high.
        std::vector<int> expected;
    } cases[] = {
        {"short text: the least width, the button at its own width",
         {96.0, 11, 15, 2, 100, 17},
         screen,
         {402, 331, 220, 105, 16, 100, 30, 70, 62, 80, 27, 30, 16}},
        {"a long line widens the box by the padding on both sides",
         {96.0, 11, 15, 1, 500, 17},
         screen,
         {246, 339, 532, 90, 16, 500, 15, 226, 47, 80, 27, 30, 16}},
        {"a long label widens the button, and the button the box",
         {96.0, 11, 15, 1, 40, 200},
         screen,
         {380, 339, 264, 90, 16, 40, 15, 16, 47, 232, 27, 15, 16}},
        {"twice the dpi: margins, button and least width doubled, the font as measured",
         {192.0, 22, 30, 2, 100, 34},
         screen,
         {292, 279, 440, 210, 32, 100, 60, 140, 124, 160, 54, 62, 33}},
        {"120 dpi rounds each scaled size to the nearest pixel",
         {120.0, 14, 19, 1, 60, 21},
         screen,
         {374, 327, 275, 114, 20, 60, 19, 87, 59, 100, 35, 38, 21}},
        {"centred on the owner's area, even where that hangs off the screen",
         {96.0, 11, 15, 1, 100, 17},
         {-300, 50, 640, 480},
         {-90, 245, 220, 90, 16, 100, 15, 70, 47, 80, 27, 30, 16}},
        {"an empty text still makes a text window of one pixel",
         {96.0, 11, 15, 1, 0, 17},
         screen,
         {402, 339, 220, 90, 16, 1, 15, 70, 47, 80, 27, 30, 16}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fields(LayOutBox(c.text, c.area)), c.expected) << c.what;
    }
}

}  // namespace

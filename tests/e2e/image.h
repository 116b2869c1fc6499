// Pixels read back from the screen, and the tests the end-to-end tests count them with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rect.h"

namespace e2e {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

using PixelTest = std::function<bool(Rgb)>;

// x and y are relative to the captured rectangle.
struct Image {
    // The captured rectangle, in the coordinates of the window it was asked of.
    Rect area;
    std::vector<Rgb> pixels;

    Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * area.width + x]; }
    // Counts the pixels in rect (image coordinates, clipped to the image) that pass test.
    int Count(const Rect& rect, const PixelTest& test) const;
    int Count(const PixelTest& test) const { return Count({0, 0, area.width, area.height}, test); }
    // Binary PPM; convert it with any image tool when a PNG is wanted.
    bool SavePpm(const std::string& path) const;
};

// Handy pixel tests.
bool IsBlack(Rgb c);
// Every channel at least level.
bool IsBright(Rgb c, int level = 200);

}  // namespace e2e

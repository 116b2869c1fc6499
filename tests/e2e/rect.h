// A rectangle of the screen or of a window, in pixels.
#pragma once

#include <ostream>
#include <string>

namespace e2e {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const Rect& other) const { return !(*this == other); }
    bool Contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

std::ostream& operator<<(std::ostream& out, const Rect& rect);
std::string ToString(const Rect& rect);

}  // namespace e2e

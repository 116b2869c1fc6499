/*
 * Counts the pixels of an image that pass a test, writes the image out as binary PPM and supplies
 * two colour predicates.
 */
#include "image.h"

#include <algorithm>
#include <fstream>

namespace e2e {

int Image::Count(const Rect& rect, const PixelTest& test) const {
    // Clipping keeps At within pixels: x 90, width 20 on a 100-wide image scans 90 to 99; a
    // rectangle wholly outside gives 0.
    int x0 = std::max(rect.x, 0);
    int y0 = std::max(rect.y, 0);
    int x1 = std::min(rect.x + rect.width, area.width);
    int y1 = std::min(rect.y + rect.height, area.height);
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (test(At(x, y))) {
                ++count;
            }
        }
    }
    return count;
}

bool Image::SavePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << area.width << " " << area.height << "\n255\n";
    for (const Rgb& c : pixels) {
        out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
    }
    // A failed open or put leaves the stream failed, so one check here covers both.
    return static_cast<bool>(out);
}

bool IsBlack(Rgb c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

bool IsBright(Rgb c, int level) {
    return c.r >= level && c.g >= level && c.b >= level;
}

}  // namespace e2e

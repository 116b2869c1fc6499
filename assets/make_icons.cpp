// Writes the three tool bar pictures into the folder given as the only argument:
//   white.bmp  the colour of both icons, all white;
//   pen.bmp    the pen icon's mask: a pen with its nib to the lower left;
//   arrow.bmp  the arrow icon's mask: a pointer arrow with its tip to the upper left.
// A mask is white where the icon is opaque and black where it is clear. All are 32 x 32 (a power
// of two, as OpenGL 1.1 textures need), 24-bit uncompressed BMP.
//
// Each mask has a one-pixel white frame. Every untextured shape is drawn modulated by the arrow
// texture sampled at (0, 0), which linear filtering and repeat wrapping blend from the four
// corner texels, and the pen's highlight samples the pen texture the same way: opaque corners
// keep both unchanged. The frame also makes each icon read as a button.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 32;

// One byte per pixel, 0 or 255, top row first; written bottom row first as BMP stores it.
using Mask = std::vector<uint8_t>;

struct Point {
    double x;
    double y;  // downwards
};

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

bool WriteBmp(const std::string& path, const Mask& mask) {
    constexpr uint32_t kRowBytes = (kSide * 3 + 3) / 4 * 4;
    constexpr uint32_t kPixelBytes = kRowBytes * kSide;
    constexpr uint32_t kOffset = 14 + 40;
    std::vector<uint8_t> out = {'B', 'M'};
    PutU32(out, kOffset + kPixelBytes);
    PutU32(out, 0);
    PutU32(out, kOffset);
    PutU32(out, 40);
    PutU32(out, kSide);
    PutU32(out, kSide);
    PutU16(out, 1);   // planes
    PutU16(out, 24);  // bits per pixel
    PutU32(out, 0);   // uncompressed
    PutU32(out, kPixelBytes);
    PutU32(out, 2835);  // 72 dots per inch
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    for (int row = kSide - 1; row >= 0; --row) {
        for (int x = 0; x < kSide; ++x) {
            const uint8_t v = mask[row * kSide + x];
            out.insert(out.end(), {v, v, v});
        }
        out.resize(out.size() + kRowBytes - kSide * 3, 0);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

// Paints every pixel whose centre the predicate accepts, and the frame.
template <typename Inside>
Mask Draw(Inside inside) {
    Mask mask(kSide * kSide, 0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool frame = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
            if (frame || inside(Point{x + 0.5, y + 0.5})) {
                mask[y * kSide + x] = 255;
            }
        }
    }
    return mask;
}

// Even-odd rule against a closed polygon.
bool InPolygon(const std::vector<Point>& corners, Point p) {
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Point& a = corners[i];
        const Point& b = corners[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// A pen lying on the diagonal: the nib's point at the lower left, a thin gap between nib and
// barrel, and the barrel's end cut square at the upper right.
bool InPen(Point p) {
    const Point tip = {5.0, 27.0};
    const double root = std::sqrt(0.5);
    // Along: distance from the tip towards the upper right; across: distance from the axis.
    const double along = ((p.x - tip.x) - (p.y - tip.y)) * root;
    const double across = ((p.x - tip.x) + (p.y - tip.y)) * root;
    constexpr double kNibLength = 9.0;
    constexpr double kHalfWidth = 3.6;
    if (along >= 0 && along <= kNibLength) {
        // The slit down the middle of the nib, stopping short of the point.
        if (along > 3.0 && along < kNibLength - 1.5 && std::fabs(across) < 0.5) {
            return false;
        }
        return std::fabs(across) <= along * kHalfWidth / kNibLength;
    }
    return along >= kNibLength + 1.2 && along <= 28.0 && std::fabs(across) <= kHalfWidth;
}

// The usual pointer: a tip at the upper left, the left edge straight down, the right edge at 45
// degrees, and a tail that leaves the body towards the lower right.
bool InArrow(Point p) {
    static const std::vector<Point> kOutline = {
        {7, 4}, {7, 25}, {12, 20.5}, {16, 28.5}, {19.5, 27}, {15.5, 19}, {22, 19},
    };
    return InPolygon(kOutline, p);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = WriteBmp(dir + "/white.bmp", Mask(kSide * kSide, 255)) &&
                    WriteBmp(dir + "/pen.bmp", Draw(InPen)) &&
                    WriteBmp(dir + "/arrow.bmp", Draw(InArrow));
    if (!ok) {
        std::fprintf(stderr, "make-icons: cannot write the pictures into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}

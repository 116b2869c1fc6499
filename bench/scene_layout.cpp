#include "scene_layout.h"

#include <cmath>

namespace {

constexpr double kRadiusShare = 0.4;  // of the window's smaller side
// A handle a third of the node spacing long gives a round curve; at high counts that is under
// a pixel, and the handles are still pulled out a few pixels so that the drag does something.
constexpr double kMinHandleLength = 4.0;

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

NodeStroke NodeStrokeAt(int index, int count, int width, int height) {
    const double cx = width * 0.5, cy = height * 0.5;
    const double radius = kRadiusShare * (width < height ? width : height);
    const double twoPi = 2.0 * std::acos(-1.0);
    const double spacing = twoPi * radius / (count > 0 ? count : 1);
    const double handle = std::fmax(spacing / 3.0, kMinHandleLength);
    const double angle = twoPi * index / count;
    const double c = std::cos(angle), s = std::sin(angle);
    NodeStroke stroke;
    // y grows downwards: anticlockwise on screen is decreasing y at angle 0.
    stroke.pressX = Round(cx + radius * c);
    stroke.pressY = Round(cy - radius * s);
    stroke.handleX = Round(stroke.pressX - handle * s);
    stroke.handleY = Round(stroke.pressY - handle * c);
    return stroke;
}

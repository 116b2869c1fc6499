// The surface a program's menu icon is drawn on: shapes given in a square of kUnits by kUnits
// (y downwards), anti-aliased at whatever pixel size the canvas has, so that one drawing gives
// every size the desktop asks for. Each program draws its own icon with DrawMenuIcon, in
// programs/NAME/menu_icon.cpp; make-menu-icon renders it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr double kUnits = 256.0;

struct Colour {
    double r;
    double g;
    double b;
    double a;
};

struct Point {
    double x;
    double y;
};

// One node of a path as the programs draw it: its anchor and its outgoing handle; the incoming
// handle mirrors the outgoing one through the anchor.
struct IconNode {
    Point anchor;
    Point out;
};

class Canvas {
public:
    explicit Canvas(int side);

    int Side() const { return side_; }

    // Every shape is covered as a whole and blended once, so that the overlapping pieces of a
    // translucent stroke do not darken where they meet.
    void FillPolygon(const std::vector<Point>& outline, Colour colour);
    // Round joins and ends; never thinner than one pixel, so that the small sizes keep the line.
    void StrokePolyline(const std::vector<Point>& points, double width, Colour colour,
                        bool closed = false);
    void FillDisc(Point centre, double radius, Colour colour);
    // A square centred on centre, as the programs mark anchors.
    void FillSquare(Point centre, double half, Colour colour);
    // The dark tile behind every icon, so that it reads on light and dark menus alike.
    void DrawBackground();

    // Straight (not premultiplied) RGBA, top row first.
    std::vector<uint8_t> Rgba() const;

private:
    struct Cover;
    void Blend(const Cover& cover, Colour colour);

    int side_;
    // Premultiplied RGBA per pixel.
    std::vector<double> pixels_;
};

// The points of the path through nodes (closed back to the first when closed), steps per
// segment, as the programs sample their cubic segments.
std::vector<Point> SamplePath(const std::vector<IconNode>& nodes, bool closed, int steps = 24);

// The path every icon shows, in the shape of the programs' own examples: four nodes around the
// middle of the tile.
const std::vector<IconNode>& IconPath();

// Each program's drawing, defined in its own folder.
void DrawMenuIcon(Canvas& canvas);

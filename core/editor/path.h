// The path model: one node record, the tool enumeration and the sampling of one cubic segment.
#pragma once

#include <cstdint>

// One node of the path. Coordinates are window pixels, origin top left, y growing downwards.
// The segment from node a to node b has the control points a.anchor, a.out, b.in, b.anchor.
struct PathNode {
    float anchorX;  // the point the path passes through
    float anchorY;
    float outX;  // second control point of the segment that starts here
    float outY;
    float inX;  // third control point of the segment that ends here; mirrors out about the anchor
    float inY;
    float selected;  // exactly 1.0 when selected, exactly 0.0 when not; tested by exact value
};

// The fields a step over whole nodes visits, in this order: the six coordinates that are drawn,
// and all seven for a step that carries the selected mark along with them.
constexpr float PathNode::*kNodeCoordinates[] = {&PathNode::anchorX, &PathNode::anchorY,
                                                 &PathNode::outX,    &PathNode::outY,
                                                 &PathNode::inX,     &PathNode::inY};
constexpr float PathNode::*kNodeFields[] = {&PathNode::anchorX, &PathNode::anchorY, &PathNode::outX,
                                            &PathNode::outY,    &PathNode::inX,     &PathNode::inY,
                                            &PathNode::selected};

enum class Tool : int32_t { Pen = 0, Select = 1 };

// Evaluates the cubic P0..P3 at t = 0, 1/n, ..., (n-2)/n into xs[0..n-2] and ys[0..n-2]. Entry n-1
// is left to the caller, who stores the exact end anchor there. Nothing is written for n <= 1.
void SampleCubic(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y, float p3x,
                 float p3y, int n, float* xs, float* ys);

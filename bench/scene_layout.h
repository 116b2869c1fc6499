// Where the benchmarks' path lies: count nodes anticlockwise on a circle about the window centre,
// each placed by a press at the node and a drag that pulls its handle out along the circle. Both
// the scene built through the handlers (scene.cpp) and the one the latency benchmark lays through
// the X server use it, so they draw the same path.
#pragma once

struct NodeStroke {
    int pressX = 0;
    int pressY = 0;
    // Where the drag pulls the handle and the button is released.
    int handleX = 0;
    int handleY = 0;
};

// The stroke that places node index of count in a width x height window.
NodeStroke NodeStrokeAt(int index, int count, int width, int height);

// pen-rays' menu icon: a fan of blue rays from points along the path to the pointer at the upper
// right, under the path's orange outline.
#include "menu_canvas.h"

void DrawMenuIcon(Canvas& canvas) {
    canvas.DrawBackground();
    const std::vector<Point> outline = SamplePath(IconPath(), true);
    const Point pointer = {214, 44};
    for (size_t i = 0; i < outline.size(); i += 3) {
        canvas.StrokePolyline({outline[i], pointer}, 3, {0.3, 0.55, 1.0, 0.8});
    }
    canvas.StrokePolyline(outline, 9, {1.0, 0.55, 0.1, 1}, true);
    canvas.FillDisc(pointer, 8, {1, 1, 1, 1});
}

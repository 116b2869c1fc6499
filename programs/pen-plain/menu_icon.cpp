// pen-plain's menu icon: the path filled in translucent orange and outlined in red, its anchors
// marked, one node selected with its two handles out.
#include "menu_canvas.h"

void DrawMenuIcon(Canvas& canvas) {
    canvas.DrawBackground();
    const std::vector<IconNode>& path = IconPath();
    const std::vector<Point> outline = SamplePath(path, true);
    canvas.FillPolygon(outline, {1.0, 0.5, 0.0, 0.55});
    canvas.StrokePolyline(outline, 9, {0.95, 0.1, 0.1, 1}, true);
    const IconNode& selected = path[1];
    const Point in = {2 * selected.anchor.x - selected.out.x,
                      2 * selected.anchor.y - selected.out.y};
    canvas.StrokePolyline({in, selected.anchor, selected.out}, 4, {0.9, 0.9, 0.9, 1});
    canvas.FillDisc(in, 9, {1.0, 0.9, 0.1, 1});
    canvas.FillDisc(selected.out, 9, {0.2, 0.9, 0.3, 1});
    for (const IconNode& node : path) {
        canvas.FillSquare(node.anchor, 10, {0.25, 0.45, 1.0, 1});
    }
    canvas.FillSquare(selected.anchor, 10, {1, 1, 1, 1});
}

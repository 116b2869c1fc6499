// pen-cycle's menu icon: the path in its cool fill, its nodes with arrows showing them glide on
// along the path.
#include <cmath>

#include "menu_canvas.h"

void DrawMenuIcon(Canvas& canvas) {
    canvas.DrawBackground();
    const std::vector<Point> outline = SamplePath(IconPath(), true);
    canvas.FillPolygon(outline, {0.2, 0.6, 0.95, 0.6});
    canvas.StrokePolyline(outline, 6, {0.85, 0.95, 1.0, 1}, true);
    const size_t count = outline.size();
    for (size_t node = 0; node < 4; ++node) {
        const size_t at = node * count / 4;
        // An arrow head a little further on, pointing along the path.
        const Point tip = outline[(at + 12) % count];
        const Point back = outline[(at + 8) % count];
        const double dx = tip.x - back.x;
        const double dy = tip.y - back.y;
        const double length = std::hypot(dx, dy);
        const double ux = dx / length * 22;
        const double uy = dy / length * 22;
        canvas.FillPolygon({{tip.x + ux * 0.6, tip.y + uy * 0.6},
                            {tip.x - ux * 0.6 - uy * 0.7, tip.y - uy * 0.6 + ux * 0.7},
                            {tip.x - ux * 0.6 + uy * 0.7, tip.y - uy * 0.6 - ux * 0.7}},
                           {1.0, 0.75, 0.2, 1});
        canvas.FillSquare(outline[at], 11, {1, 1, 1, 1});
    }
}

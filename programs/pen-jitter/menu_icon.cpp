// pen-jitter's menu icon: the calm path in a faint outline and its trembling copy, filled in a
// blue turning orange red, with grown anchor squares.
#include <cmath>

#include "menu_canvas.h"

void DrawMenuIcon(Canvas& canvas) {
    canvas.DrawBackground();
    const std::vector<IconNode>& path = IconPath();
    const std::vector<Point> calm = SamplePath(path, true);
    canvas.StrokePolyline(calm, 4, {0.7, 0.7, 0.75, 0.6}, true);
    // A fixed tremble, so that every build draws the same icon.
    std::vector<Point> trembling;
    for (size_t i = 0; i < calm.size(); ++i) {
        const double reach = 7 + 4 * std::sin(i * 2.3);
        trembling.push_back(
            {calm[i].x + reach * std::sin(i * 1.7), calm[i].y + reach * std::cos(i * 2.9)});
    }
    canvas.FillPolygon(trembling, {0.25, 0.35, 0.95, 0.55});
    canvas.FillPolygon(trembling, {1.0, 0.35, 0.1, 0.35});
    canvas.StrokePolyline(trembling, 6, {1.0, 0.45, 0.2, 1}, true);
    for (size_t i = 0; i < path.size(); ++i) {
        canvas.FillSquare(trembling[i * 24], 14, {1, 1, 1, 0.9});
    }
}

// pen-echo's menu icon: five faint echo layers of the path trailing towards the upper left, their
// anchors linked, under the path's white outline.
#include "menu_canvas.h"

void DrawMenuIcon(Canvas& canvas) {
    canvas.DrawBackground();
    // The path sits lower right, so that its echoes keep on the tile.
    std::vector<IconNode> path = IconPath();
    for (IconNode& node : path) {
        node.anchor = {node.anchor.x + 14, node.anchor.y + 14};
        node.out = {node.out.x + 14, node.out.y + 14};
    }
    const Colour kLayers[] = {{1.0, 0.5, 1.0, 0.7},
                              {0.3, 0.5, 1.0, 0.7},
                              {0.2, 1.0, 0.3, 0.7},
                              {1.0, 0.25, 0.2, 0.7},
                              {0.3, 0.5, 1.0, 0.7}};
    // Farthest layer first, so that the nearer ones lie on top.
    for (int layer = 4; layer >= 0; --layer) {
        const double shift = -8.0 * (layer + 1);
        std::vector<IconNode> echo = path;
        for (IconNode& node : echo) {
            node.anchor = {node.anchor.x + shift, node.anchor.y + shift};
            node.out = {node.out.x + shift, node.out.y + shift};
        }
        const std::vector<Point> outline = SamplePath(echo, true);
        canvas.FillPolygon(outline, {kLayers[layer].r, kLayers[layer].g, kLayers[layer].b, 0.18});
        canvas.StrokePolyline(outline, 3, kLayers[layer], true);
    }
    for (const IconNode& node : path) {
        canvas.StrokePolyline({node.anchor, {node.anchor.x - 40, node.anchor.y - 40}}, 3,
                              {1, 1, 1, 0.5});
    }
    canvas.StrokePolyline(SamplePath(path, true), 7, {1, 1, 1, 1}, true);
}

// The tool bar at the lower left of the window: the pen icon, then the arrow icon, each a square
// of kToolIconSize pixels standing on the window's bottom edge.
#pragma once

#include "editor/path.h"

constexpr int kToolIconSize = 32;
constexpr int kToolBarWidth = 2 * kToolIconSize;

// The top edge of the icons in a window height pixels high.
inline int ToolBarTop(int height) {
    return height - kToolIconSize;
}

// Whether a press at (x, y) lands on the bar, and on which icon. The bar's top row belongs to the
// canvas, its bottom edge (y == height) lies outside the window.
inline bool HitsToolBar(int x, int y, int height) {
    return x >= 0 && x < kToolBarWidth && y > ToolBarTop(height) && y < height;
}
inline Tool ToolAt(int x) {
    return x < kToolIconSize ? Tool::Pen : Tool::Select;
}

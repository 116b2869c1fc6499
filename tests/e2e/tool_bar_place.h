// Where the programs' tool bar stands in a window, as the editor lays it out: the tests look for it
// and press on it there.
#pragma once

#include "editor/tool_bar.h"
#include "rect.h"

namespace e2e {

// The bar in a window height pixels high.
inline Rect ToolBarIn(int height) {
    return {0, ToolBarTop(height), kToolBarWidth, kToolIconSize};
}

// The middle of the pen's icon (pen) or of the arrow's, in a window height pixels high.
inline int IconX(bool pen) {
    return pen ? kToolIconSize / 2 : kToolIconSize + kToolIconSize / 2;
}
inline int IconY(int height) {
    return height - kToolIconSize / 2;
}

}  // namespace e2e

// pen-plain: the path itself, filled translucent orange and outlined in red, under the common
// marks, band and tool bar. It keeps no display state.
#include "editor/drawing.h"
#include "editor/stateless_display.h"

namespace {
constexpr Rgba kFillColour{1, 0.6f, 0.4f, 0.3f};
constexpr Rgba kOutlineColour{1, 0, 0, 0.5f};
}  // namespace

void PenApp::RenderScene() {
    BeginFrame();
    const int drawn = DrawnCount();
    if (nodeCount > 0) {
        DrawPathPass(GL_POLYGON, kFillColour, nodes, drawn, closed);
        DrawPathPass(GL_LINES, kOutlineColour, nodes, drawn, closed);
    }
    DrawNodeMarks(*this);
    DrawSelectionBand(*this);
    DrawToolBar(*this);
    EndFrame();
}

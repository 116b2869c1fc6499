// pen-rays: the path shown as a fan of translucent blue rays that join every curve point to the
// pointer, under an opaque orange outline and the common marks, band and tool bar. The rays
// follow the pointer whether a button is held or not. It keeps no display state.
#include "editor/drawing.h"
#include "editor/stateless_display.h"

namespace {
constexpr Rgba kRayColour{0, 0, 1, 0.4f};
constexpr Rgba kOutlineColour{1, 0.5f, 0, 1};

// One segment into the open line strip: each curve point followed by the pointer m. An open
// segment skips its start anchor, which the segment before it already ended on; the closing
// segment sends its start too, so node 0's anchor gets its rays only on a closed path.
void EmitSegmentRays(const PathNode& a, const PathNode& b, int first, float mx, float my) {
    float xs[kCurveSteps], ys[kCurveSteps];
    SampleSegment(a, b, xs, ys);
    for (int k = 0; k < kCurveSteps - 1; ++k) {
        glVertex3f(xs[k + first], ys[k + first], 0.0f);
        glVertex3f(mx, my, 0.0f);
    }
    glVertex3f(xs[kCurveSteps - 1], ys[kCurveSteps - 1], 0.0f);
    glVertex3f(mx, my, 0.0f);
}
}  // namespace

void PenApp::RenderScene() {
    BeginFrame();
    glPushMatrix();
    const int drawn = DrawnCount();
    if (nodeCount > 0) {
        const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
        SetColour(kRayColour);
        glBegin(GL_LINE_STRIP);
        for (int i = 0; i + 1 < drawn; ++i) EmitSegmentRays(nodes[i], nodes[i + 1], 1, mx, my);
        if (closed) EmitSegmentRays(nodes[drawn - 1], nodes[0], 0, mx, my);
        glEnd();
        DrawPathPass(GL_LINES, kOutlineColour, nodes, drawn, closed);
    }
    DrawNodeMarks(*this);
    DrawSelectionBand(*this);
    glPopMatrix();
    DrawToolBar(*this);
    EndFrame();
}

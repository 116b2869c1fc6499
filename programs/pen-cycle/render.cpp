// pen-cycle: draws a display copy of the path in place of the path. Each display node glides a
// thirtieth of the remaining way per frame toward the model node it follows, and every 76 frames
// every display node starts to follow the next one along the path, so the shape creeps around the
// path while its fill turns between a warm and a cool colour. The beat runs in frames from start
// to exit; no press changes it. The red marker shows the node being placed where the pen puts it.
#include "editor/display_copy.h"
#include "editor/drawing.h"

namespace {

constexpr int32_t kBeatFrames = 76;
constexpr float kEaseRate = 1.0f / 30;
constexpr Rgb kFillTargets[] = {{1.0f, 0.3f, 0.0f}, {0.5f, 0.5f, 1.0f}};
constexpr float kFillAlpha = 0.3f;

// A display node's mark eases toward the 0.0 or 1.0 of the node it follows and never quite
// arrives. Halfway is where it crosses in the same number of frames either way, so a node shows
// as selected as soon after it is selected as it stops showing so after it is deselected.
bool ShownSelected(float selected) {
    return selected > 0.5f;
}

// With 0 or 1 drawn nodes every advance brings the offset back to 0.
void AdvanceBeat(PenApp& app, int drawn) {
    if (++app.frameCounter < kBeatFrames) return;
    app.frameCounter = 0;
    if (++app.followOffset >= drawn) app.followOffset = 0;
    app.fillTarget = app.fillTarget == 0 ? 1 : 0;
}

// The pending node takes part on both sides. The offset may exceed the drawn count after a
// deletion; the modulo still names a drawn node.
void Follow(PenApp& app, int drawn) {
    for (int i = 0; i < drawn; ++i) {
        PathNode& display = app.displayNodes[i];
        const PathNode& model = app.nodes[(app.followOffset + i) % drawn];
        for (float PathNode::*field : kNodeFields)
            display.*field = EaseToward(display.*field, model.*field, kEaseRate);
    }
}

}  // namespace

void PenApp::InitDisplayState() {
    followOffset = frameCounter = fillTarget = 0;
    fillRed = fillGreen = fillBlue = 0.0f;
}

void PenApp::OnCanvasPress() {}

// A new node's display entry starts on the last committed node and slides away from there. The
// first node is not seeded: display node 0 glides in from wherever it last stood.
void PenApp::OnNodePlaced(int index) {
    if (index > 0) displayNodes[index] = nodes[index - 1];
}

void PenApp::RenderScene() {
    BeginFrame();
    const int drawn = DrawnCount();
    AdvanceBeat(*this, drawn);
    Follow(*this, drawn);
    if (nodeCount > 0) {
        DriftFillColour(fillRed, fillGreen, fillBlue, kFillTargets[fillTarget], kEaseRate);
        DrawDisplayPath(displayNodes, drawn, closed, fillRed, fillGreen, fillBlue, kFillAlpha);
    }
    DrawNodeMarks(displayNodes, displayNodes, drawn, ShownSelected);
    if (drawn > nodeCount) DrawPendingMarker(nodes[nodeCount]);
    DrawSelectionBand(*this);
    DrawToolBar(*this);
    EndFrame();
}

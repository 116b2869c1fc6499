// pen-echo: five echo layers of the path, each covering its own fraction of the way to the path
// every frame, so that a change of the path leaves them trailing until they settle on it again.
// Each layer is filled in its own faint colour, the anchors are linked across the layers, the
// path itself is outlined in white, and the handles are drawn where echo layer 1 has them while
// the anchors stay on the path.
#include "editor/display_copy.h"
#include "editor/drawing.h"

namespace {
constexpr Rgba kLayerColours[kEchoLayerCount] = {
    {0, 0, 1, 0.1f}, {1, 0, 0, 0.1f}, {0, 1, 0, 0.1f}, {0, 0, 1, 0.1f}, {1, 0.5f, 1, 0.1f}};
// Layer L covers 1/(10 L) of the remaining distance per frame. That rule has no value for layer 0,
// so it gets 1/5: quicker than layer 1, which keeps the rates falling from layer 0 to layer 4
// and each anchor's chain of links running from its nearest echo to its farthest.
constexpr int kEaseDivisors[kEchoLayerCount] = {5, 10, 20, 30, 40};
constexpr Rgba kLinkColour{1, 1, 1, 0.1f};
constexpr Rgba kOutlineColour{1, 1, 1, 0.5f};
// The layer the handle marks are taken from, so that the handles lag behind the anchors.
constexpr int kHandleLayer = 1;

// The distance is divided as the rule states, in double precision from the stored floats and
// rounded once into the field: float steps would round twice and land on other values.
float Eased(float echo, float target, int divisor) {
    const double e = static_cast<double>(echo);
    return static_cast<float>(e + (static_cast<double>(target) - e) / divisor);
}

// Every layer eases toward the path itself, never toward another layer; entries from drawn on
// keep their values until a node occupies their index again.
void EaseEchoLayers(PenApp& app, int drawn) {
    for (int layer = 0; layer < kEchoLayerCount; ++layer) {
        for (int i = 0; i < drawn; ++i) {
            PathNode& echo = app.echoLayers[layer][i];
            for (float PathNode::*field : kNodeFields)
                echo.*field = Eased(echo.*field, app.nodes[i].*field, kEaseDivisors[layer]);
        }
    }
}

// A chain of faint lines through each anchor's echoes, from layer 0 to the last layer.
void DrawEchoLinks(const PenApp& app, int drawn) {
    SetColour(kLinkColour);
    for (int i = 0; i < drawn; ++i) {
        glBegin(GL_LINES);
        for (int layer = 0; layer + 1 < kEchoLayerCount; ++layer) {
            glVertex3f(app.echoLayers[layer][i].anchorX, app.echoLayers[layer][i].anchorY, 0.0f);
            glVertex3f(app.echoLayers[layer + 1][i].anchorX, app.echoLayers[layer + 1][i].anchorY,
                       0.0f);
        }
        glEnd();
    }
}

// The handles where the handle layer has them, joined to the path's own anchors, so that they
// bend at the anchor until that layer catches up. Selection comes from the model, as for the
// anchor squares: the layer's eased copy of `selected` never reaches exactly 1.0.
void DrawEchoMarks(const PenApp& app, int drawn) {
    const PathNode* handles = app.echoLayers[kHandleLayer];
    DrawHandleSquares(handles, app.nodes, drawn, SelectedExactly);
    // The handle being dragged, from the model: it stays under the pointer while its echoes
    // trail. It keeps the colour of the pending node's handle squares, the last ones drawn.
    if (app.HasPendingNode()) {
        const PathNode& pending = app.nodes[app.nodeCount];
        DrawSquare(pending.outX, pending.outY);
        DrawLine(pending.outX, pending.outY, pending.anchorX, pending.anchorY);
    }
    for (int i = 0; i < drawn; ++i) {
        const PathNode& node = app.nodes[i];
        SetColour(ColourFor(kHandleLineColours, node.selected, SelectedExactly));
        DrawLine(handles[i].inX, handles[i].inY, node.anchorX, node.anchorY);
        DrawLine(node.anchorX, node.anchorY, handles[i].outX, handles[i].outY);
    }
    DrawAnchorSquares(app.nodes, app.nodes, drawn, SelectedExactly);
}
}  // namespace

void PenApp::InitDisplayState() {}
void PenApp::OnCanvasPress() {}

// A new node's echoes start on the node before it, handles included, and glide from there. The
// first node of an empty path has none before it: its echoes start wherever entry 0 was left.
void PenApp::OnNodePlaced(int index) {
    if (index == 0) return;
    for (int layer = 0; layer < kEchoLayerCount; ++layer)
        echoLayers[layer][index] = nodes[index - 1];
}

void PenApp::RenderScene() {
    BeginFrame();
    const int drawn = DrawnCount();
    EaseEchoLayers(*this, drawn);
    DrawEchoLinks(*this, drawn);
    if (nodeCount > 0) {
        for (int layer = 0; layer < kEchoLayerCount; ++layer)
            DrawPathPass(GL_POLYGON, kLayerColours[layer], echoLayers[layer], drawn, closed);
        DrawPathPass(GL_LINES, kOutlineColour, nodes, drawn, closed);
    }
    DrawEchoMarks(*this, drawn);
    DrawSelectionBand(*this);
    DrawToolBar(*this);
    EndFrame();
}

// The pen and select tools. Changes PenApp and nothing else: no GL, no GLUT.
#include <cstdlib>

#include "editor/pen_app.h"
#include "editor/tool_bar.h"

namespace {

constexpr int kPickRadius = 3;

// The pick distance is measured between integers, the point truncated toward zero.
bool Reaches(int x, int y, float px, float py) {
    return std::abs(x - static_cast<int>(px)) < kPickRadius &&
           std::abs(y - static_cast<int>(py)) < kPickRadius;
}

bool StrictlyBetween(float v, int a, int b) {
    // The ends may come in either order, so a band can be dragged in any direction; when a equals
    // b nothing lies between.
    return a < b ? (a < v && v < b) : (b < v && v < a);
}

// The pending node's outgoing handle follows the pointer; the incoming one mirrors it.
void PullHandles(PathNode& node, int x, int y) {
    node.outX = static_cast<float>(x);
    node.outY = static_cast<float>(y);
    // With the anchor at 100 and the pointer at 130, the incoming handle goes to 70.
    node.inX = node.anchorX - (static_cast<float>(x) - node.anchorX);
    node.inY = node.anchorY - (static_cast<float>(y) - node.anchorY);
}

}  // namespace

void PenApp::MousePress(int x, int y) {
    mouseX = x;
    mouseY = y;
    // A press on the bar returns before buttonDown is set, so it starts no drag and leaves the
    // nodes alone.
    if (HitsToolBar(x, y, windowHeight)) {
        tool = ToolAt(x);
        return;
    }
    buttonDown = true;
    pendingIndex = -1;
    OnCanvasPress();

    if (tool == Tool::Pen) {
        // When the path is full, pendingIndex stays -1, so the release commits nothing.
        if (nodeCount >= kMaxNodes) return;
        for (int i = 0; i < nodeCount; ++i) nodes[i].selected = 0.0f;
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Both handles start on the anchor, and the node stays outside nodeCount until
        // MouseRelease commits it.
        nodes[nodeCount] = PathNode{fx, fy, fx, fy, fx, fy, 1.0f};
        pendingIndex = nodeCount;
        OnNodePlaced(nodeCount);
        return;
    }

    dragX = x;
    dragY = y;
    // The lowest index within reach wins. The other nodes keep their marks, so pressing an
    // unselected node adds it to the selection that the drag then moves.
    for (int i = 0; i < nodeCount; ++i) {
        const PathNode& n = nodes[i];
        if (Reaches(x, y, n.anchorX, n.anchorY) || Reaches(x, y, n.outX, n.outY) ||
            Reaches(x, y, n.inX, n.inY)) {
            nodes[i].selected = 1.0f;
            movingSelection = true;
            return;
        }
    }
    for (int i = 0; i < nodeCount; ++i) nodes[i].selected = 0.0f;
}

void PenApp::MouseMotion(int x, int y) {
    mouseX = x;
    mouseY = y;
    if (!buttonDown) return;

    if (tool == Tool::Pen) {
        if (HasPendingNode()) PullHandles(nodes[nodeCount], x, y);
    } else if (!movingSelection) {
        for (int i = 0; i < nodeCount; ++i) {
            PathNode& n = nodes[i];
            // The marks are recomputed on every motion, so a node drops out again when the band
            // shrinks away from its anchor.
            n.selected =
                StrictlyBetween(n.anchorX, dragX, x) && StrictlyBetween(n.anchorY, dragY, y) ? 1.0f
                                                                                             : 0.0f;
        }
    } else {
        const int dx = x - dragX, dy = y - dragY;
        for (int i = 0; i < nodeCount; ++i) {
            PathNode& n = nodes[i];
            if (n.selected != 1.0f) continue;
            n.anchorX += dx;
            n.outX += dx;
            n.inX += dx;
            n.anchorY += dy;
            n.outY += dy;
            n.inY += dy;
        }
        // Moving the origin along makes each motion apply only the new distance: a press at 10
        // dragged to 15 and then 18 moves nodes by 5, then 3.
        dragX = x;
        dragY = y;
    }
}

void PenApp::MouseRelease(int x, int y) {
    mouseX = x;
    mouseY = y;
    // This has to run before buttonDown and pendingIndex are cleared, because HasPendingNode
    // depends on both.
    if (HasPendingNode()) {
        PullHandles(nodes[nodeCount], x, y);
        ++nodeCount;
    }
    buttonDown = false;
    movingSelection = false;
    pendingIndex = -1;
}

void PenApp::DeleteSelected() {
    // A kept node's index is never below its new one, so compacting front to back is safe.
    int kept = 0;
    for (int i = 0; i < nodeCount; ++i) {
        // With node 1 of four selected, nodes 2 and 3 move to entries 1 and 2, and nodeCount
        // becomes 3.
        if (nodes[i].selected == 0.0f) nodes[kept++] = nodes[i];
    }
    nodeCount = kept;
}

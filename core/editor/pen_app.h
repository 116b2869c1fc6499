// The one application object of a program. Every program compiles core/ against its own
// programs/NAME/program_state.h, which supplies kMaxNodes, kCurveSteps, the projection planes and
// the program's own display fields; the hooks below are defined in programs/NAME/render.cpp.
#pragma once

#include <cstdint>

#include "editor/path.h"
#include "program_state.h"

struct PenApp {
    bool fullScreen;  // true while the window is full screen; flipped by every F11
    int32_t savedX;   // window frame position recorded on entering full screen
    int32_t savedY;
    int32_t savedWidth;  // client size recorded on entering full screen
    int32_t savedHeight;
    // A window manager carries out GLUT's full-screen requests, and so also puts the window
    // back when full screen ends; asked once at start-up, as GLUT itself does.
    bool managerFullScreen;
    int32_t windowWidth;  // current client size, from the last reshape
    int32_t windowHeight;
    int32_t mouseX;  // last pointer position handed to a mouse handler
    int32_t mouseY;
    PEN_PROGRAM_SCALAR_FIELDS
    bool buttonDown;       // a left press outside the tool bar is held
    bool movingSelection;  // the held select press hit a node: dragging moves the selection
    int32_t dragX;         // band origin, or the last pointer position applied while moving
    int32_t dragY;
    bool closed;  // the path includes the segment from its last node back to node 0
    // The path: entries 0 .. nodeCount-1, in order. The entry at nodeCount is the pending node
    // while a pen press that filled it is held (see pendingIndex).
    PathNode nodes[kMaxNodes];
    PEN_PROGRAM_ARRAY_FIELDS
    int32_t nodeCount;  // committed nodes
    uint32_t penIcon;   // texture names of the tool icons; 0 for none
    uint32_t arrowIcon;
    Tool tool;
    // Index of the node that the held pen press filled, or -1. Only that node may be reshaped
    // or committed: a tool change or a deletion during the drag must not turn a stale entry
    // into a node nobody placed, so it counts only while it still equals nodeCount.
    int32_t pendingIndex;

    // Shell
    void Init();
    void Reshape(int width, int height);
    void Keyboard(unsigned char key, int x, int y);
    void SpecialKey(int key, int x, int y);

    // Editing
    void MousePress(int x, int y);
    void MouseMotion(int x, int y);
    void MouseRelease(int x, int y);
    void DeleteSelected();

    // The pending node exists: a held pen press filled the entry at nodeCount.
    bool HasPendingNode() const {
        return buttonDown && tool == Tool::Pen && pendingIndex == nodeCount &&
               nodeCount < kMaxNodes;
    }
    // Nodes a frame draws: the committed ones and the pending one.
    int DrawnCount() const { return nodeCount + (HasPendingNode() ? 1 : 0); }

    // Per-program hooks
    void InitDisplayState();
    void OnCanvasPress();
    void OnNodePlaced(int index);
    void RenderScene();
};

extern PenApp* gApp;

// Creates gApp, zeroed, and runs Init.
void CreateApp();

// The pieces every frame is made of: the frame start, the segments of a path, the node marks, the
// selection band, the tool bar and the pending marker. They read PenApp and never write it.
#pragma once

#include <GL/gl.h>

#include "editor/pen_app.h"

struct Rgba {
    float red, green, blue, alpha;
};

inline void SetColour(const Rgba& c) {
    glColor4f(c.red, c.green, c.blue, c.alpha);
}

// Colours by selection state, shared by every program's marks.
struct MarkColours {
    Rgba selected;
    Rgba unselected;
};
constexpr MarkColours kHandleSquareColours{{1, 1, 0, 0.6f}, {0, 1, 1, 0.3f}};
constexpr MarkColours kHandleLineColours{{0, 1, 0, 0.6f}, {1, 1, 0, 0.3f}};
constexpr MarkColours kAnchorSquareColours{{1, 1, 0.9f, 1}, {1, 1, 1, 0.5f}};

// How a node's `selected` picks its colours. The model holds exactly 0.0 or 1.0; a display copy
// that eases its marks needs a looser test.
using SelectionTest = bool (*)(float selected);
inline bool SelectedExactly(float selected) {
    return selected == 1.0f;
}
inline const Rgba& ColourFor(const MarkColours& colours, float selected, SelectionTest test) {
    return test(selected) ? colours.selected : colours.unselected;
}

// glRenderMode, glClear and a fresh model-view matrix.
void BeginFrame();
// Shows the finished frame. Defined in the shell, which hands the editor's events on from GLUT;
// the editor itself calls no GLUT.
void EndFrame();

// The kCurveSteps points of the segment from a to b: SampleCubic's samples, then b's exact anchor.
void SampleSegment(const PathNode& a, const PathNode& b, float* xs, float* ys);

// The segment from a to b, as kCurveSteps chord pairs and a closing pair on b's anchor
// (2 * kCurveSteps vertices), between a glBegin and glEnd of the caller's.
void EmitSegmentPairs(const PathNode& a, const PathNode& b);

// Every drawn segment of nodes[0 .. count-1]: i to i+1 in order, then the closing segment from
// count-1 back to 0 when closed.
void EmitDrawnSegments(const PathNode* nodes, int count, bool closed);

// One primitive of mode holding every drawn segment, in one colour.
void DrawPathPass(GLenum mode, const Rgba& colour, const PathNode* nodes, int count, bool closed);

// One straight line at z = 0, as a primitive of its own.
void DrawLine(float x0, float y0, float x1, float y1);

// A 6 by 6 pixel square (or 2*half) centred on (x, y).
void DrawSquare(float x, float y, float half = 3.0f);

// The three mark passes over points[0 .. count-1]; the colours of node i come from states[i].
void DrawHandleSquares(const PathNode* points, const PathNode* states, int count,
                       SelectionTest test);
void DrawHandleLines(const PathNode* points, const PathNode* states, int count, SelectionTest test);
void DrawAnchorSquares(const PathNode* points, const PathNode* states, int count,
                       SelectionTest test);
void DrawNodeMarks(const PathNode* points, const PathNode* states, int count, SelectionTest test);
// The marks of the model's own drawn nodes.
void DrawNodeMarks(const PenApp& app);

void DrawSelectionBand(const PenApp& app);
void DrawToolBar(const PenApp& app);

// Where the pen really puts the node being placed: its handle line and its anchor, in red.
void DrawPendingMarker(const PathNode& pending);

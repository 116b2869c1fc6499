/*
 * Issues the immediate-mode OpenGL calls for the parts of a frame. Path segments are sampled into
 * chord pairs, and one emitter feeds those vertices to whichever primitive the caller opens. Node
 * marks take positions from one node array and selection colours from another, so a display copy
 * can be drawn with the model's state. BeginFrame has to come first, since it clears the buffers
 * and resets the matrix that the squares and icons are translated from.
 */
#include "editor/drawing.h"

#include "editor/tool_bar.h"

namespace {

constexpr Rgba kBandColour{1, 1, 1, 0.2f};
constexpr Rgba kIconColour{1, 1, 1, 1};
constexpr Rgba kHighlightColour{1, 1, 1, 0.5f};
constexpr Rgba kPendingLineColour{1, 0, 0, 0.9f};
constexpr Rgba kPendingAnchorColour{1, 0, 0, 0.7f};

void Vertex(float x, float y) {
    glVertex3f(x, y, 0.0f);
}

// The icon quad: the texture's top edge (t = 1) at the top of the icon on screen. The last
// corner leaves the texture coordinate at (0, 0), where the next frame's untextured shapes
// sample the arrow texture.
void DrawIcon(uint32_t texture, bool current) {
    glBindTexture(GL_TEXTURE_2D, texture);
    SetColour(kIconColour);
    const float s = kToolIconSize;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(0, 0, 0);
    glTexCoord2f(1, 1);
    glVertex3f(s, 0, 0);
    glTexCoord2f(1, 0);
    glVertex3f(s, s, 0);
    glTexCoord2f(0, 0);
    glVertex3f(0, s, 0);
    glEnd();
    if (!current) return;
    // No texture coordinates are given here, so all four corners keep the (0, 0) left by the icon
    // quad.
    SetColour(kHighlightColour);
    glBegin(GL_QUADS);
    glVertex3f(0, 0, 0);
    glVertex3f(s, 0, 0);
    glVertex3f(s, s, 0);
    glVertex3f(0, s, 0);
    glEnd();
}

}  // namespace

void BeginFrame() {
    glRenderMode(GL_RENDER);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // This resets whichever matrix is current, so the model-view mode has to be selected on entry.
    glLoadIdentity();
}

void SampleSegment(const PathNode& a, const PathNode& b, float* xs, float* ys) {
    SampleCubic(a.anchorX, a.anchorY, a.outX, a.outY, b.inX, b.inY, b.anchorX, b.anchorY,
                kCurveSteps, xs, ys);
    // SampleCubic leaves this last entry unwritten; storing the anchor itself makes neighbouring
    // segments meet exactly.
    xs[kCurveSteps - 1] = b.anchorX;
    ys[kCurveSteps - 1] = b.anchorY;
}

void EmitSegmentPairs(const PathNode& a, const PathNode& b) {
    float xs[kCurveSteps], ys[kCurveSteps];
    SampleSegment(a, b, xs, ys);
    // With kCurveSteps at 4 the loop emits the pairs 0-1, 1-2 and 2-3, six vertices, and the
    // closing pair makes eight.
    for (int k = 0; k < kCurveSteps - 1; ++k) {
        Vertex(xs[k], ys[k]);
        Vertex(xs[k + 1], ys[k + 1]);
    }
    Vertex(b.anchorX, b.anchorY);
    Vertex(b.anchorX, b.anchorY);
}

void EmitDrawnSegments(const PathNode* nodes, int count, bool closed) {
    // Writing the test as i + 1 < count keeps an empty path or a single node from reading past the
    // drawn entries.
    for (int i = 0; i + 1 < count; ++i) EmitSegmentPairs(nodes[i], nodes[i + 1]);
    // For three nodes this adds 2 to 0; a single closed node gets a segment from itself to itself,
    // shaped by its two handles.
    if (closed && count > 0) EmitSegmentPairs(nodes[count - 1], nodes[0]);
}

void DrawPathPass(GLenum mode, const Rgba& colour, const PathNode* nodes, int count, bool closed) {
    // The colour is set once before glBegin, and the emitter issues nothing but vertices, as an
    // open primitive requires.
    SetColour(colour);
    glBegin(mode);
    EmitDrawnSegments(nodes, count, closed);
    glEnd();
}

void DrawLine(float x0, float y0, float x1, float y1) {
    glBegin(GL_LINES);
    Vertex(x0, y0);
    Vertex(x1, y1);
    glEnd();
}

void DrawSquare(float x, float y, float half) {
    // The saved matrix is restored after the square, so one mark's translation does not shift the
    // next.
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glRectf(-half, -half, half, half);
    glPopMatrix();
}

void DrawHandleSquares(const PathNode* points, const PathNode* states, int count,
                       SelectionTest test) {
    for (int i = 0; i < count; ++i) {
        SetColour(ColourFor(kHandleSquareColours, states[i].selected, test));
        DrawSquare(points[i].outX, points[i].outY);
        DrawSquare(points[i].inX, points[i].inY);
    }
}

void DrawHandleLines(const PathNode* points, const PathNode* states, int count,
                     SelectionTest test) {
    for (int i = 0; i < count; ++i) {
        SetColour(ColourFor(kHandleLineColours, states[i].selected, test));
        DrawLine(points[i].inX, points[i].inY, points[i].outX, points[i].outY);
    }
}

void DrawAnchorSquares(const PathNode* points, const PathNode* states, int count,
                       SelectionTest test) {
    for (int i = 0; i < count; ++i) {
        SetColour(ColourFor(kAnchorSquareColours, states[i].selected, test));
        DrawSquare(points[i].anchorX, points[i].anchorY);
    }
}

void DrawNodeMarks(const PathNode* points, const PathNode* states, int count, SelectionTest test) {
    DrawHandleSquares(points, states, count, test);
    DrawHandleLines(points, states, count, test);
    DrawAnchorSquares(points, states, count, test);
}

void DrawNodeMarks(const PenApp& app) {
    // The count includes the node still being placed, which MousePress marks as selected, so it
    // shows in the selected colours.
    DrawNodeMarks(app.nodes, app.nodes, app.DrawnCount(), SelectedExactly);
}

void DrawSelectionBand(const PenApp& app) {
    // A band exists only while a select press that hit no node is held; dragX and dragY then still
    // hold the press point.
    if (app.tool != Tool::Select || !app.buttonDown || app.movingSelection) return;
    SetColour(kBandColour);
    glRectf(static_cast<float>(app.dragX), static_cast<float>(app.dragY),
            static_cast<float>(app.mouseX), static_cast<float>(app.mouseY));
}

void DrawToolBar(const PenApp& app) {
    glPushMatrix();
    glTranslatef(0.0f, static_cast<float>(ToolBarTop(app.windowHeight)), 0.0f);
    DrawIcon(app.penIcon, app.tool == Tool::Pen);
    // This shift adds to the one above, so the arrow icon lands one icon width to the right at the
    // same height.
    glTranslatef(static_cast<float>(kToolIconSize), 0.0f, 0.0f);
    DrawIcon(app.arrowIcon, app.tool == Tool::Select);
    glPopMatrix();
}

void DrawPendingMarker(const PathNode& pending) {
    SetColour(kPendingLineColour);
    DrawLine(pending.inX, pending.inY, pending.outX, pending.outY);
    SetColour(kPendingAnchorColour);
    DrawSquare(pending.anchorX, pending.anchorY);
}

// pen-jitter: draws a display copy of the path in place of the path. Every frame each display
// coordinate moves a tenth of the way toward its model coordinate plus fresh noise, whose
// amplitude grows by 1% a frame; a press in the drawing area, with either tool, sets it back, and
// the copy settles onto the path again. Editing works on the model, so nodes are picked where
// they really are. The red marker shows the node being placed where the pen really puts it.
#include <cstdlib>

#include "editor/display_copy.h"
#include "editor/drawing.h"

namespace {

constexpr float kGrowthStart = 1.0f;
constexpr float kGrowthCap = 10000.0f;
// The one double-precision constant of the display.
constexpr double kGrowthRate = 1.01;

// The noise spans growth * 0.2 centred on the model; the copy eases a tenth of the way per frame.
constexpr float kNoiseSpan = 0.2f;
constexpr float kHalf = 0.5f;
constexpr float kJitterRate = 0.1f;

// Below the switch the fill heads quickly for blue, above it slowly for orange red.
constexpr float kColourSwitch = 100.0f;
constexpr Rgb kCalmFill{0.3f, 0.3f, 1.0f};
constexpr float kCalmRate = 1.0f / 30;
constexpr Rgb kWildFill{1.0f, 0.3f, 0.0f};
constexpr float kWildRate = 0.005f;
constexpr float kFillAlpha = 0.4f;

// Anchor squares grow with the noise and turn by a random angle of up to growth * 0.00125
// degrees either way.
constexpr float kAnchorGrowth = 1.0f / 300;
constexpr float kAnchorHalfSide = 3.0f;
constexpr float kTurnSpan = 0.0025f;
constexpr float kTurnHalfSpan = 0.00125f;

constexpr unsigned kRandomLevels = 32768;
// The float nearest 1/32767, as float division gives it; the draw is scaled by that float.
constexpr float kRandomScale = 1.0f / 32767;
// The generator's own range may be wider (glibc's runs to 2^31 - 1); its top bits are kept.
static_assert((static_cast<unsigned>(RAND_MAX) + 1u) % kRandomLevels == 0,
              "rand() must cover a whole multiple of 32768 values");
constexpr unsigned kRandomDivisor = (static_cast<unsigned>(RAND_MAX) + 1u) / kRandomLevels;

void Grow(PenApp& app) {
    if (app.growth < kGrowthCap)
        app.growth = static_cast<float>(static_cast<double>(app.growth) * kGrowthRate);
}

// Each coordinate takes its own draw, in the order of kNodeCoordinates; the pending node takes
// part, so the count is the drawn one.
void Jitter(PenApp& app, int drawn) {
    const float span = static_cast<float>(static_cast<double>(app.growth) * kNoiseSpan);
    const float half = static_cast<float>(static_cast<double>(span) * kHalf);
    for (int i = 0; i < drawn; ++i) {
        PathNode& display = app.displayNodes[i];
        const PathNode& model = app.nodes[i];
        for (float PathNode::*field : kNodeCoordinates) {
            const double noise = RandomUnit() * span - half;
            display.*field = EaseToward(display.*field, noise + model.*field, kJitterRate);
        }
    }
}

// growth never equals the switch, so one of the two drifts applies in every frame.
void DriftFill(PenApp& app) {
    const bool wild = app.growth > kColourSwitch;
    DriftFillColour(app.fillRed, app.fillGreen, app.fillBlue, wild ? kWildFill : kCalmFill,
                    wild ? kWildRate : kCalmRate);
}

// The anchor squares of the display copy, grown and each turned by its own draw.
void DrawTurnedAnchorSquares(const PenApp& app, int drawn) {
    const double growth = app.growth;
    const float half = static_cast<float>(growth * kAnchorGrowth + kAnchorHalfSide);
    for (int i = 0; i < drawn; ++i) {
        SetColour(ColourFor(kAnchorSquareColours, app.nodes[i].selected, SelectedExactly));
        glPushMatrix();
        glTranslatef(app.displayNodes[i].anchorX, app.displayNodes[i].anchorY, 0.0f);
        const double degrees = RandomUnit() * (growth * kTurnSpan) - growth * kTurnHalfSpan;
        glRotatef(static_cast<float>(degrees), 0.0f, 0.0f, 1.0f);
        glRectf(-half, -half, half, half);
        glPopMatrix();
    }
}

}  // namespace

double RandomUnit() {
    return static_cast<double>(static_cast<unsigned>(rand()) / kRandomDivisor) * kRandomScale;
}

void PenApp::InitDisplayState() {
    growth = kGrowthStart;
    fillRed = fillGreen = fillBlue = 0.0f;
}

void PenApp::OnCanvasPress() {
    growth = kGrowthStart;
}

// The new node is shown where it was placed from its first frame on.
void PenApp::OnNodePlaced(int index) {
    displayNodes[index] = nodes[index];
}

void PenApp::RenderScene() {
    BeginFrame();
    const int drawn = DrawnCount();
    Grow(*this);
    Jitter(*this, drawn);
    if (nodeCount > 0) {
        DriftFill(*this);
        DrawDisplayPath(displayNodes, drawn, closed, fillRed, fillGreen, fillBlue, kFillAlpha);
    }
    // Drawn where the copy is, coloured by the model's selection.
    DrawHandleSquares(displayNodes, nodes, drawn, SelectedExactly);
    DrawHandleLines(displayNodes, nodes, drawn, SelectedExactly);
    DrawTurnedAnchorSquares(*this, drawn);
    if (drawn > nodeCount) DrawPendingMarker(nodes[nodeCount]);
    DrawSelectionBand(*this);
    DrawToolBar(*this);
    EndFrame();
}

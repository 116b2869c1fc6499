// The scene every benchmark and the frame-rate probe draw: a path built through the real mouse
// handlers, brought to a typical state, and the means to start each measured frame from exactly
// that state. The program side and the recorded replay of the probe run in two processes, one on
// the recording GL and one on the real one, so everything here is deterministic: the same steps
// in both leave the same PenApp, which StateDigest lets them confirm.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/pen_app.h"

// The window every scene is laid out for: the probe's X server screen, which the full-screen
// window covers.
constexpr int kSceneWidth = 1024;
constexpr int kSceneHeight = 768;

// Frames drawn after the path is built, so that the animated displays (easing copies, echo
// layers, the jitter's growth) have moved away from their start values before a frame is taken.
constexpr int kSettleFrames = 60;

// Places count nodes with the pen tool, anticlockwise on a circle about the window centre, each
// by a press, a drag that pulls its handle out along the circle and a release. The pointer then
// rests at the window centre with no button held. Expects an empty path and the pen tool.
void FillPath(PenApp& app, int count, int width, int height);

// The common start of every scene: the display state reset (the window system may already have
// drawn frames that advanced it), a fixed random seed, the path of FillPath and up to
// settleFrames frames, fewer once a frame leaves the state as it found it.
void PrepareScene(PenApp& app, int count, int width, int height, int settleFrames);

// A copy of the whole application object, put back before each measured frame together with the
// random seed, so that every frame draws the same picture with the same calls.
class SceneSnapshot {
public:
    explicit SceneSnapshot(const PenApp& app);
    // Restores app and reseeds the random generator.
    void Restore(PenApp& app) const;
    const PenApp& State() const { return *saved_; }

private:
    std::unique_ptr<PenApp> saved_;
};

// A digest of the state a frame is drawn from. The fields the window system alone decides (the
// window geometry saved for leaving full screen) are left out, since they differ between the
// recording GL and a real server without changing a frame.
uint64_t StateDigest(const PenApp& app);

// The browser layer's frame holder, between the Batch (batch.h) and the Target that draws:
// WebGL in the page (webgl_output.h).
//
// Plain C++ without GL, so that the holding is tested natively.
#pragma once

#include <cstdint>

#include "batch.h"

namespace pen_web {

// GL's values of the settings' defaults.
constexpr uint32_t kGlZero = 0;
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlLess = 0x0201;

// What GL keeps from one frame to the next outside the batch's draw state, as the program set
// it. A viewport width below 0 is the canvas's own, never set.
struct Settings {
    int32_t viewport[4] = {0, 0, -1, -1};
    uint32_t blendSource = kGlOne, blendDestination = kGlZero;
    uint32_t depthFunc = kGlLess;
    float lineWidth = 1;
    float clearDepth = 1;
    float clearColour[4] = {0, 0, 0, 0};
};

// Where frames are drawn: WebGL, or a test's recording. A picture's pixels are the caller's and
// are read before the call returns.
class Target : public Output {
public:
    // Makes WebGL's state the settings given, changing what differs.
    virtual void Apply(const Settings& settings) = 0;
    virtual void Clear(uint32_t mask) = 0;
    virtual void Picture(uint32_t texture, int32_t level, int32_t width, int32_t height,
                         int32_t border, uint32_t format, uint32_t type, const void* pixels) = 0;
    virtual void Parameter(uint32_t texture, uint32_t name, int32_t value) = 0;

protected:
    ~Target() = default;
};

// The newest complete frame, sent to the Target when the page is painted (Paint); a frame
// completed and replaced before then is never sent. The frame being drawn is recorded beside it
// in the same form: its clears, its setting changes, and the batch's pieces copied whole.
//
// What outlives a frame reaches the Target in order: a texture's picture or parameter goes at
// once, after any recorded frame whose draws could see the texture's old state; a read-back
// (SendAll) first sends everything drawn so far. A frame drawn in an animation frame callback,
// which may run after Paint's, or after the canvas was cleared by a resize, goes to the Target as
// it is drawn, uncopied, since no later paint would show it in time (one begun before and
// completed there is sent at its swap). A frame too large to record (more than
// kFrameVertices vertices, kFrameDraws draws or kFrameSteps clears, pieces and setting changes) is
// sent as it is drawn, from the point where it no longer fits.
class Frames final : public Output {
public:
    static constexpr uint32_t kFrameVertices = 2 * Batch::kPieceVertices;
    static constexpr uint32_t kFrameDraws = 2 * Batch::kMaxDraws;
    static constexpr uint32_t kFrameSteps = 256;

    explicit Frames(Target& target) : target_(target) {}

    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetBlendFunc(uint32_t source, uint32_t destination);
    void SetDepthFunc(uint32_t func);
    void SetLineWidth(float width);
    void SetClearDepth(float depth);
    void SetClearColour(float red, float green, float blue, float alpha);
    const Settings& Current() const { return settings_; }

    // A clear outside a frame begins one.
    void Clear(uint32_t mask);
    // A piece of the batch.
    void Flush(const Vertex* vertices, uint32_t vertexCount, const Draw* draws,
               uint32_t drawCount) override;
    // The frame is complete.
    void Swap();

    void Picture(uint32_t texture, int32_t level, int32_t width, int32_t height, int32_t border,
                 uint32_t format, uint32_t type, const void* pixels);
    void Parameter(uint32_t texture, uint32_t name, int32_t value);

    // Everything drawn so far reaches the Target, and the rest of the frame being drawn goes
    // to it as it is drawn: for a read-back, and for calls this layer does not record.
    void SendAll();

    // The page is about to be painted: the held frame, if there is one, is sent.
    void Paint() { SendHeld(); }
    // Inside the page's animation frame callbacks, frames are sent as they are drawn.
    void InAnimationFrame(bool inside) { inAnimationFrame_ = inside; }
    // The canvas was resized, which clears it: the next frame is sent as it is drawn.
    void CanvasCleared() { cleared_ = true; }

    // Frames that have reached the Target, whole or as they were drawn.
    uint32_t Sent() const { return sent_; }

private:
    struct Step {
        enum class Kind : uint8_t { Clear, Settings, Piece } kind;
        uint32_t mask;
        uint32_t firstVertex, vertexCount, firstDraw, drawCount;
        pen_web::Settings settings;
    };
    struct Frame {
        pen_web::Settings start;
        Step steps[kFrameSteps];
        uint32_t stepCount = 0;
        Vertex vertices[kFrameVertices];
        Draw draws[kFrameDraws];
        uint32_t vertexCount = 0;
        uint32_t drawCount = 0;
        bool textured = false;
    };

    void Change(const Settings& s);
    // Adds a step to the frame being recorded; false when it does not fit, and the frame then
    // goes on live.
    bool Record(const Step& step);
    void Replay(const Frame& frame);
    void SendHeld();
    // The frame being recorded goes out as far as it is drawn, and the rest of it as it is
    // drawn; the held frame, older, is dropped.
    void GoLive();
    // Before a texture changes: what was recorded with a texture is sent.
    void BeforeTextureChange();
    void Completed();

    Target& target_;
    Settings settings_;
    Frame frames_[2];
    Frame* drawing_ = &frames_[0];
    Frame* held_ = &frames_[1];
    bool recording_ = false;  // drawing_ holds the frame being drawn
    bool live_ = false;       // the frame being drawn goes to the Target as it is drawn
    bool holding_ = false;    // held_ is complete and not sent yet
    bool inAnimationFrame_ = false;
    bool cleared_ = false;
    uint32_t sent_ = 0;
};

}  // namespace pen_web

/*
 * Records frames as lists of steps and replays them into the Target when they are due. The frame
 * being drawn is recorded, live or not begun: recording_ and live_ are never both true, and
 * nothing is held while live_ is true. Clear picks the mode, Change and Flush follow it, GoLive
 * turns a recorded frame into a live one midway, and Swap ends either kind. drawing_ and held_
 * point at two fixed buffers and trade places when a recorded frame is swapped.
 */
#include "frames.h"

#include <cstring>

namespace pen_web {

void Frames::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    Settings s = settings_;
    s.viewport[0] = x;
    s.viewport[1] = y;
    s.viewport[2] = width;
    s.viewport[3] = height;
    Change(s);
}

void Frames::SetBlendFunc(uint32_t source, uint32_t destination) {
    Settings s = settings_;
    s.blendSource = source;
    s.blendDestination = destination;
    Change(s);
}

void Frames::SetDepthFunc(uint32_t func) {
    Settings s = settings_;
    s.depthFunc = func;
    Change(s);
}

void Frames::SetLineWidth(float width) {
    Settings s = settings_;
    s.lineWidth = width;
    Change(s);
}

void Frames::SetClearDepth(float depth) {
    Settings s = settings_;
    s.clearDepth = depth;
    Change(s);
}

void Frames::SetClearColour(float red, float green, float blue, float alpha) {
    Settings s = settings_;
    s.clearColour[0] = red;
    s.clearColour[1] = green;
    s.clearColour[2] = blue;
    s.clearColour[3] = alpha;
    Change(s);
}

// Between frames a change waits for whatever is sent next, which applies the settings first.
void Frames::Change(const Settings& s) {
    // settings_ is updated in every mode, so the next frame starts from it even when nothing is
    // sent now.
    settings_ = s;
    if (live_) {
        target_.Apply(settings_);
    } else if (recording_) {
        Step step{};
        step.kind = Step::Kind::Settings;
        // The step carries the whole settings, so Replay can apply it without looking at earlier
        // steps.
        step.settings = settings_;
        // When Record returns false it has already replayed the earlier steps, so this change is
        // the next in order.
        if (!Record(step)) target_.Apply(settings_);
    }
}

void Frames::Clear(uint32_t mask) {
    if (!recording_ && !live_ && (inAnimationFrame_ || cleared_)) {
        // A frame its swap would send at once goes out as it is drawn, uncopied; the held
        // frame, older, is dropped.
        holding_ = false;
        live_ = true;
        target_.Apply(settings_);
    } else if (!recording_ && !live_) {
        // The starting settings are copied because changes made between frames are not recorded as
        // steps. The held frame is left alone and can still be painted while this one is recorded.
        drawing_->start = settings_;
        drawing_->stepCount = 0;
        drawing_->vertexCount = 0;
        drawing_->drawCount = 0;
        drawing_->textured = false;
        recording_ = true;
    }
    if (recording_) {
        Step step{};
        step.kind = Step::Kind::Clear;
        step.mask = mask;
        if (Record(step)) return;
    }
    target_.Clear(mask);
}

void Frames::Flush(const Vertex* vertices, uint32_t vertexCount, const Draw* draws,
                   uint32_t drawCount) {
    if (recording_) {
        Frame& f = *drawing_;
        // A piece is recorded whole or not at all. Two full pieces of 65536 vertices fill the
        // 131072 exactly; one more vertex takes the frame live.
        if (f.vertexCount + vertexCount <= kFrameVertices &&
            f.drawCount + drawCount <= kFrameDraws && f.stepCount < kFrameSteps) {
            std::memcpy(f.vertices + f.vertexCount, vertices, vertexCount * sizeof(Vertex));
            std::memcpy(f.draws + f.drawCount, draws, drawCount * sizeof(Draw));
            for (uint32_t i = 0; i < drawCount && !f.textured; ++i) {
                f.textured = draws[i].state.texture != 0;
            }
            Step step{};
            step.kind = Step::Kind::Piece;
            // The draws are copied unchanged: Replay passes a pointer to this piece's own first
            // vertex, so their offsets still count from there.
            step.firstVertex = f.vertexCount;
            step.vertexCount = vertexCount;
            step.firstDraw = f.drawCount;
            step.drawCount = drawCount;
            f.steps[f.stepCount++] = step;
            f.vertexCount += vertexCount;
            f.drawCount += drawCount;
            return;
        }
        GoLive();
    } else if (!live_) {
        // Drawn outside any frame, over whatever the held frame leaves.
        SendHeld();
        // A replayed frame leaves its own settings in the Target, and changes made between frames
        // are so far only in settings_.
        target_.Apply(settings_);
    }
    target_.Flush(vertices, vertexCount, draws, drawCount);
}

bool Frames::Record(const Step& step) {
    if (drawing_->stepCount == kFrameSteps) {
        GoLive();
        return false;
    }
    drawing_->steps[drawing_->stepCount++] = step;
    return true;
}

void Frames::Replay(const Frame& frame) {
    target_.Apply(frame.start);
    for (uint32_t i = 0; i < frame.stepCount; ++i) {
        const Step& step = frame.steps[i];
        switch (step.kind) {
            case Step::Kind::Clear:
                target_.Clear(step.mask);
                break;
            case Step::Kind::Settings:
                target_.Apply(step.settings);
                break;
            case Step::Kind::Piece:
                target_.Flush(frame.vertices + step.firstVertex, step.vertexCount,
                              frame.draws + step.firstDraw, step.drawCount);
                break;
        }
    }
}

void Frames::SendHeld() {
    if (!holding_) return;
    holding_ = false;
    Replay(*held_);
    ++sent_;
    cleared_ = false;
}

// Replays the steps recorded so far without adding to sent_: Swap counts the frame once, when it
// ends. A step that did not fit is not among them, so the caller sends it afterwards.
void Frames::GoLive() {
    holding_ = false;
    recording_ = false;
    live_ = true;
    Replay(*drawing_);
}

void Frames::Swap() {
    if (live_) {
        live_ = false;
        ++sent_;
        cleared_ = false;
        return;
    }
    if (!recording_) return;
    recording_ = false;
    Frame* done = drawing_;
    // Only pointers are exchanged. If the held frame was still unsent, its buffer is the next to
    // be recorded into, which drops that frame without counting it.
    drawing_ = held_;
    held_ = done;
    holding_ = true;
    if (inAnimationFrame_ || cleared_) SendHeld();
}

void Frames::BeforeTextureChange() {
    // The held frame goes first, because GoLive clears holding_ and would drop it. An untextured
    // frame can wait, since none of its draws samples a texture.
    if (holding_ && held_->textured) SendHeld();
    if (recording_ && drawing_->textured) GoLive();
}

void Frames::Picture(uint32_t texture, int32_t level, int32_t width, int32_t height, int32_t border,
                     uint32_t format, uint32_t type, const void* pixels) {
    BeforeTextureChange();
    target_.Picture(texture, level, width, height, border, format, type, pixels);
}

void Frames::Parameter(uint32_t texture, uint32_t name, int32_t value) {
    BeforeTextureChange();
    target_.Parameter(texture, name, value);
}

void Frames::SendAll() {
    if (recording_) {
        GoLive();
    } else {
        // During a live frame holding_ is false and this does nothing; between frames it sends a
        // completed frame not painted yet.
        SendHeld();
    }
}

}  // namespace pen_web

// The browser layer's held frame, natively: what reaches WebGL, and when, as the program draws
// frames faster than the page is painted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/web/frames.h"

namespace {

using pen_web::Batch;
using pen_web::Frames;

constexpr uint32_t kColourBit = 0x4000;

// What the target was asked, in order: "clear", "draw X" (a piece, by its first vertex's x),
// "line W" (a setting change that reached it), "picture T", "parameter T".
class Log final : public pen_web::Target {
public:
    void Flush(const pen_web::Vertex* vertices, uint32_t vertexCount, const pen_web::Draw*,
               uint32_t) override {
        calls.push_back("draw " + std::to_string(static_cast<int>(vertices[0].x)));
        drawnVertices += vertexCount;
    }
    void Apply(const pen_web::Settings& s) override {
        if (s.lineWidth != lineWidth) calls.push_back("line " + std::to_string(int(s.lineWidth)));
        lineWidth = s.lineWidth;
    }
    void Clear(uint32_t) override { calls.push_back("clear"); }
    void Picture(uint32_t texture, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t,
                 const void*) override {
        calls.push_back("picture " + std::to_string(texture));
    }
    void Parameter(uint32_t texture, uint32_t, int32_t) override {
        calls.push_back("parameter " + std::to_string(texture));
    }
    // Taken and forgotten, so that each step of a test is checked on its own.
    std::vector<std::string> Take() { return std::move(calls); }

    std::vector<std::string> calls;
    float lineWidth = 1;
    uint32_t drawnVertices = 0;
};

// The calls as gl_bridge.cpp makes them: the batch is flushed before anything the frames see.
struct Fixture {
    Log log;
    std::unique_ptr<Frames> frames = std::make_unique<Frames>(log);
    std::unique_ptr<Batch> gl = std::make_unique<Batch>(*frames);

    void Clear() {
        gl->Flush();
        frames->Clear(kColourBit);
    }
    // A triangle whose vertices all have x, textured with texture (0 for none).
    void Triangle(int x, uint32_t texture = 0) {
        gl->SetTexturing(texture != 0);
        gl->BindTexture(texture);
        gl->Begin(pen_web::kTriangles);
        for (int i = 0; i < 3; ++i) gl->Vertex3f(static_cast<float>(x), static_cast<float>(i), 0);
        gl->End();
    }
    void Swap() {
        gl->Flush();
        frames->Swap();
    }
    void Frame(int x, uint32_t texture = 0) {
        Clear();
        Triangle(x, texture);
        Swap();
    }
    void Picture(uint32_t texture) {
        gl->Flush();
        frames->Picture(texture, 0, 1, 1, 0, 0x1908, 0x1401, nullptr);
    }
    void Paint() {
        gl->Flush();
        frames->Paint();
    }
};

using Calls = std::vector<std::string>;

TEST(WebFrames, OnlyTheNewestFrameIsSentAtEachPaint) {
    Fixture f;
    f.Frame(1);
    f.Frame(2);
    f.Frame(3);
    EXPECT_EQ(f.log.Take(), Calls{});
    f.Paint();
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 3"}));
    EXPECT_EQ(f.frames->Sent(), 1u);
    // Nothing new: the canvas keeps what it shows.
    f.Paint();
    EXPECT_EQ(f.log.Take(), Calls{});
    f.Frame(4);
    f.Paint();
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 4"}));
    // A frame being drawn at the paint is not complete: the paint has nothing new.
    f.Clear();
    f.Triangle(5);
    f.Paint();
    f.Swap();
    EXPECT_EQ(f.log.Take(), Calls{});
    f.Paint();
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 5"}));
}

TEST(WebFrames, WhatOutlivesASkippedFrameStillArrives) {
    Fixture f;
    // A picture given inside a frame that is replaced before the paint, and a setting changed
    // in it that the next frame relies on.
    f.Clear();
    f.Picture(7);
    f.gl->Flush();
    f.frames->SetLineWidth(3);
    f.Triangle(1, 7);
    f.Swap();
    f.Frame(2);
    f.Paint();
    EXPECT_EQ(f.log.Take(), (Calls{"picture 7", "line 3", "clear", "draw 2"}));

    // A picture changed after a held frame drew with the texture: that frame goes first, as it
    // was drawn with the old picture.
    f.Frame(3, 7);
    f.Picture(7);
    f.Frame(4, 7);
    f.Paint();
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 3", "picture 7", "clear", "draw 4"}));

    // A parameter changed in the middle of a frame that already drew with a texture: what was
    // drawn goes before it, the rest after, and the frame is not sent again.
    f.Clear();
    f.Triangle(5, 7);
    f.gl->Flush();
    f.frames->Parameter(7, 0x2801, 0x2601);
    f.Triangle(6, 7);
    f.Swap();
    f.Paint();
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 5", "parameter 7", "draw 6"}));
}

TEST(WebFrames, AFrameThatNoLaterPaintWouldShowIsSentAtOnce) {
    Fixture f;
    // After a resize has cleared the canvas.
    f.Frame(1);
    f.frames->CanvasCleared();
    f.Frame(2);
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 2"}));
    f.Frame(3);
    EXPECT_EQ(f.log.Take(), Calls{});

    // Inside an animation frame callback, which may run after the paint's own.
    f.Paint();
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 3"}));
    f.frames->InAnimationFrame(true);
    f.Frame(4);
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 4"}));
    f.frames->InAnimationFrame(false);
    f.Frame(5);
    EXPECT_EQ(f.log.Take(), Calls{});
    EXPECT_EQ(f.frames->Sent(), 3u);
}

TEST(WebFrames, AFrameDrawnInAnAnimationFrameGoesOutAsItIsDrawn) {
    Fixture f;
    f.Frame(1);
    // A setting changed between frames, which the frame drawn next relies on.
    f.frames->SetLineWidth(3);
    f.frames->InAnimationFrame(true);
    f.Clear();
    f.Triangle(2);
    f.gl->Flush();
    // Before its swap, uncopied, and the older held frame never.
    EXPECT_EQ(f.log.Take(), (Calls{"line 3", "clear", "draw 2"}));
    f.Swap();
    f.frames->InAnimationFrame(false);
    f.Paint();
    EXPECT_EQ(f.log.Take(), Calls{});
    EXPECT_EQ(f.frames->Sent(), 1u);
}

TEST(WebFrames, AReadBackSeesWhatWasDrawn) {
    Fixture f;
    f.Frame(1);
    f.gl->Flush();
    f.frames->SendAll();
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 1"}));
    // In the middle of a frame: the frame so far, and the rest as it is drawn.
    f.Clear();
    f.Triangle(2);
    f.gl->Flush();
    f.frames->SendAll();
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 2"}));
    f.Triangle(3);
    f.gl->Flush();
    EXPECT_EQ(f.log.Take(), (Calls{"draw 3"}));
    f.Swap();
    f.Paint();
    EXPECT_EQ(f.log.Take(), Calls{});
    EXPECT_EQ(f.frames->Sent(), 2u);
}

TEST(WebFrames, AFrameTooLargeToHoldIsSentAsItIsDrawn) {
    Fixture f;
    f.Frame(1);
    f.Clear();
    // Three full pieces of triangles: the third does not fit beside the first two.
    const uint32_t triangles = 3 * (Batch::kPieceVertices / 3);
    for (uint32_t i = 0; i < triangles; ++i) f.Triangle(2);
    f.gl->Flush();
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 2", "draw 2", "draw 2"}));
    EXPECT_EQ(f.log.drawnVertices, 3 * triangles);
    f.Swap();
    f.Paint();
    EXPECT_EQ(f.log.Take(), Calls{});
    // The next frame is held again.
    f.Frame(3);
    EXPECT_EQ(f.log.Take(), Calls{});
    f.Paint();
    EXPECT_EQ(f.log.Take(), (Calls{"clear", "draw 3"}));
}

}  // namespace

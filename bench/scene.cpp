#include "scene.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "scene_layout.h"

namespace {

constexpr unsigned kFrameSeed = 20240611;

}  // namespace

void FillPath(PenApp& app, int count, int width, int height) {
    for (int i = 0; i < count; ++i) {
        const NodeStroke stroke = NodeStrokeAt(i, count, width, height);
        app.MousePress(stroke.pressX, stroke.pressY);
        app.MouseMotion(stroke.handleX, stroke.handleY);
        app.MouseRelease(stroke.handleX, stroke.handleY);
    }
    app.MouseMotion(static_cast<int>(std::lround(width * 0.5)),
                    static_cast<int>(std::lround(height * 0.5)));
}

void PrepareScene(PenApp& app, int count, int width, int height, int settleFrames) {
    app.InitDisplayState();
    srand(kFrameSeed);
    FillPath(app, count, width, height);
    // A display that a frame leaves unchanged has settled already: the remaining frames would
    // only cost time on a slow renderer.
    std::unique_ptr<PenApp> before(new PenApp{});
    for (int i = 0; i < settleFrames; ++i) {
        std::memcpy(static_cast<void*>(before.get()), &app, sizeof(PenApp));
        app.RenderScene();
        if (std::memcmp(before.get(), &app, sizeof(PenApp)) == 0) break;
    }
}

// Copied byte for byte, padding included, so that digests of the copy are stable.
SceneSnapshot::SceneSnapshot(const PenApp& app) : saved_(new PenApp{}) {
    std::memcpy(static_cast<void*>(saved_.get()), &app, sizeof(PenApp));
}

void SceneSnapshot::Restore(PenApp& app) const {
    std::memcpy(static_cast<void*>(&app), saved_.get(), sizeof(PenApp));
    srand(kFrameSeed);
}

uint64_t StateDigest(const PenApp& app) {
    std::unique_ptr<PenApp> copy(new PenApp{});
    std::memcpy(static_cast<void*>(copy.get()), &app, sizeof(PenApp));
    // What the window system did and is, not the scene: the recording GL has a window manager,
    // the probe's Xvfb none.
    copy->savedX = copy->savedY = copy->savedWidth = copy->savedHeight = 0;
    copy->managerFullScreen = false;
    // FNV-1a over the object's bytes.
    uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(copy.get());
    for (size_t i = 0; i < sizeof(PenApp); ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

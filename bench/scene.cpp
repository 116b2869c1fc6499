#include "scene.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kFrameSeed = 20240611;
constexpr double kRadiusShare = 0.4;  // of the window's smaller side
// A handle a third of the node spacing long gives a round curve; at high counts that is under
// a pixel, and the handles are still pulled out a few pixels so that the drag does something.
constexpr double kMinHandleLength = 4.0;

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

void FillPath(PenApp& app, int count, int width, int height) {
    const double cx = width * 0.5, cy = height * 0.5;
    const double radius = kRadiusShare * (width < height ? width : height);
    const double twoPi = 2.0 * std::acos(-1.0);
    const double spacing = twoPi * radius / (count > 0 ? count : 1);
    const double handle = std::fmax(spacing / 3.0, kMinHandleLength);
    for (int i = 0; i < count; ++i) {
        const double angle = twoPi * i / count;
        const double c = std::cos(angle), s = std::sin(angle);
        // y grows downwards: anticlockwise on screen is decreasing y at angle 0.
        const int x = Round(cx + radius * c), y = Round(cy - radius * s);
        const int hx = Round(x - handle * s), hy = Round(y - handle * c);
        app.MousePress(x, y);
        app.MouseMotion(hx, hy);
        app.MouseRelease(hx, hy);
    }
    app.MouseMotion(Round(cx), Round(cy));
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

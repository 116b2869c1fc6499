// NAME-web-bench: the program's page, with the probe's scene prepared through the real handlers
// once the program runs, then measured in the browser:
// - the frame's own time: the scene restored before each frame, RenderScene and one pixel read
//   back, so the renderer's work is inside the time (median of the frames);
// - frames drawn per second by the same redraw timer the program runs on (shell/redraw_timer.h);
// - the WebGL draws of one frame, and when the first frame was drawn, from the page's start.
// With still=1 in the address it draws the scene's frame once instead and leaves it on the
// canvas, for bench/web_compare.mjs to compare two builds' pictures. With latency=1 the page is
// the program itself, its input and its redraw timer as it runs, on the scene once the frame's
// time is measured, for bench/web_latency.mjs.
// The page's address gives the count: NAME/bench.html?nodes=N (or nodes=max); the result is
// left in Module.benchResult for bench/web_bench.mjs.
#include <GL/freeglut.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editor/pen_app.h"
#include "scene.h"
#include "shell/redraw_timer.h"
#include "shell/shell.h"

namespace {

constexpr double kTimedSeconds = 3.0;
constexpr int kMinFrames = 5;
constexpr int kMaxFrames = 300;

// web_bench.js
extern "C" {
int PenBenchRequestedNodes(int capacity);
void PenBenchReport(int nodes, double frameMs, double framesPerSecond, int frames, int draws,
                    double firstFrameMs);
int PenBenchDraws();
bool PenBenchRequestedStill();
void PenBenchShowStill();
bool PenBenchRequestedLatency();
}

SceneSnapshot* gScene = nullptr;
int gNodes = 0;
double gFrameMs = 0;
int gDrawn = 0;
double gStart = 0;
bool gCounting = false;
int gDraws = 0;
double gFirstFrameMs = 0;

bool gStill = false;
bool gLatency = false;

// The first frame's end, from the page's start: it is drawn once a pixel of it can be read.
void NoteFirstFrame() {
    if (gFirstFrameMs != 0) return;
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    gFirstFrameMs = emscripten_get_now();
}

void Display() {
    gApp->RenderScene();
    NoteFirstFrame();
}
void ReshapeCallback(int width, int height) {
    gApp->Reshape(width, height);
    NoteFirstFrame();
}

void Timer(int) {
    if (gStill && gScene != nullptr) return;
    gApp->RenderScene();
    NoteFirstFrame();
    if (gCounting) {
        ++gDrawn;
        const double seconds = (emscripten_get_now() - gStart) / 1000.0;
        if (seconds >= kTimedSeconds) {
            gCounting = false;
            PenBenchReport(gNodes, gFrameMs, gDrawn / seconds, gDrawn, gDraws, gFirstFrameMs);
        }
    }
    glutTimerFunc(kRedrawIntervalMs, Timer, 0);
}

// Runs once the page has laid the canvas out and drawn the empty program.
void Measure(int) {
    PrepareScene(*gApp, gNodes, gApp->windowWidth, gApp->windowHeight, kSettleFrames);
    gScene = new SceneSnapshot(*gApp);
    gScene->Restore(*gApp);
    if (gStill) {
        gApp->RenderScene();
        PenBenchShowStill();
        return;
    }
    PenBenchDraws();
    gApp->RenderScene();
    // The renderer holds a complete frame for the next paint; glFinish sends it.
    glFinish();
    gDraws = PenBenchDraws();
    std::vector<double> times;
    const double end = emscripten_get_now() + kTimedSeconds * 1000.0;
    while (times.size() < static_cast<size_t>(kMinFrames) ||
           (times.size() < static_cast<size_t>(kMaxFrames) && emscripten_get_now() < end)) {
        gScene->Restore(*gApp);
        const double t0 = emscripten_get_now();
        gApp->RenderScene();
        // glFinish returns before the browser's GPU process has drawn the frame; reading a
        // pixel back waits for it.
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        times.push_back(emscripten_get_now() - t0);
    }
    std::sort(times.begin(), times.end());
    gFrameMs = times[times.size() / 2];
    gScene->Restore(*gApp);
    if (gLatency) {
        PenBenchReport(gNodes, gFrameMs, 0, 0, gDraws, 0);
        return;
    }
    gDrawn = 0;
    gStart = emscripten_get_now();
    gCounting = true;
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    CreateApp();
    gNodes = std::min(PenBenchRequestedNodes(kMaxNodes), kMaxNodes);
    gStill = PenBenchRequestedStill();
    gLatency = PenBenchRequestedLatency();
    if (gLatency) {
        InstallCallbacks();
    } else {
        glutDisplayFunc(Display);
        glutReshapeFunc(ReshapeCallback);
        glutTimerFunc(kRedrawIntervalMs, Timer, 0);
    }
    glutTimerFunc(500, Measure, 0);
    glutMainLoop();
    return 0;
}

// NAME-probe: the program's frame rate beside the bare replay of the very same GL calls, in one
// process and one GL context on the real GL and window system.
//   NAME-probe --capture FILE [--rounds R] [--round-seconds S] [--verbose] [--only SIDE]
// The capture (from NAME-capture) names the scene; the probe rebuilds it here through the same
// handlers and checks that it reached the same state and that both sides draw the same
// picture. It then alternates frames of the program's RenderScene and of the replay, each frame
// started from that same state and finished with glFinish. Prints a "# renderer" line and one
// row: program, nodes, program frames per second, replay frames per second (each from the median
// frame time), the median over the pairs of frames of program frame time over replay frame time,
// and the same ratio of the main thread's processor time alone: the rasteriser's threads do the
// same work for both sides, so this one is far less disturbed by a busy machine. With --only
// program or --only replay it draws that side alone, for a profiler to watch.
#include <GL/freeglut.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_args.h"
#include "frame_calls.h"
#include "scene.h"
#include "timing.h"

namespace {

constexpr double kWindowWaitSeconds = 10.0;
constexpr int kWarmUpFrames = 3;
// Even frames slower than a round are measured a few times per round: a median of only one pair
// per round is at the mercy of a busy machine.
constexpr int kMinFramesPerRound = 3;

// Time this thread has run: the program's and GL's front end, not the rasteriser's threads.
double ThreadTime() {
    return Clock(CLOCK_THREAD_CPUTIME_ID);
}

struct FrameTime {
    double wall = 0.0;
    double thread = 0.0;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", PEN_PROGRAM_NAME "-probe", message.c_str());
    return 1;
}

void DisplayCallback() {
    gApp->RenderScene();
}
void ReshapeCallback(int width, int height) {
    gApp->Reshape(width, height);
}

// Lets the window system map the window and switch it to full screen, as the program's own event
// loop would, until the window has the size the capture was drawn for.
bool WaitForWindow(int width, int height) {
    const double deadline = Now() + kWindowWaitSeconds;
    while (Now() < deadline) {
        glutMainLoopEvent();
        if (gApp->windowWidth == width && gApp->windowHeight == height) return true;
        usleep(10000);
    }
    return false;
}

// One frame of draw, waited for to the end with glFinish: its seconds on the clock and on the
// main thread. The state is restored before the clocks start.
template <typename Draw>
FrameTime TimeFrame(Draw draw, const SceneSnapshot& snapshot, PenApp& app) {
    snapshot.Restore(app);
    const double start = Now(), threadStart = ThreadTime();
    draw();
    glFinish();
    return FrameTime{Now() - start, ThreadTime() - threadStart};
}

// The picture one frame of draw made, read from the back buffer: the software renderer's swap
// copies it to the window and leaves it there.
template <typename Draw>
std::vector<unsigned char> Picture(Draw draw, const SceneSnapshot& snapshot, PenApp& app, int width,
                                   int height) {
    snapshot.Restore(app);
    draw();
    glFinish();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Both sides must draw the same picture from the snapshot, or the probe compares unlike frames.
// Empty when they do, else what is wrong.
template <typename Program, typename Replay>
std::string CompareSides(Program program, Replay replay, const SceneSnapshot& snapshot, PenApp& app,
                         int width, int height) {
    const std::vector<unsigned char> drawn = Picture(program, snapshot, app, width, height);
    // Every frame draws the tool bar, so an all-black picture means nothing was read back.
    if (std::all_of(drawn.begin(), drawn.end(), [](unsigned char c) { return c == 0; }))
        return "cannot read the frame back to compare the two sides";
    if (drawn != Picture(replay, snapshot, app, width, height))
        return "the replay draws another picture than the program";
    return "";
}

// The first frames compile the rasteriser's shaders and fault in the buffers; frames slower
// than a round are warm after one pair. Gives how many pairs of frames fill a round.
template <typename Program, typename Replay>
int WarmUp(Program program, Replay replay, const SceneSnapshot& snapshot, PenApp& app,
           double roundSeconds) {
    double warm = 0.0;
    int warmFrames = 0;
    while (warmFrames < kWarmUpFrames && warm < roundSeconds) {
        warm += TimeFrame(replay, snapshot, app).wall;
        warm += TimeFrame(program, snapshot, app).wall;
        ++warmFrames;
    }
    return std::max(kMinFramesPerRound, static_cast<int>(roundSeconds * warmFrames / warm + 0.5));
}

struct PairTimes {
    std::vector<double> program, replay, ratios, threadRatios;
};

// rounds of frames pairs. The two sides alternate frame by frame, and which goes first
// alternates too, so that a change in the machine's load falls on both alike; medians set aside
// the frames that the scheduler interrupted. With verbose, each round's means go to stderr.
template <typename Program, typename Replay>
PairTimes TimeAlternately(Program program, Replay replay, const SceneSnapshot& snapshot,
                          PenApp& app, int rounds, int frames, bool verbose, bool runProgram,
                          bool runReplay) {
    PairTimes times;
    int pair = 0;
    for (int r = 0; r < rounds; ++r) {
        FrameTime p, q;
        for (int i = 0; i < frames; ++i) {
            FrameTime pi, qi;
            if (pair++ % 2 == 0) {
                pi = TimeFrame(program, snapshot, app);
                qi = TimeFrame(replay, snapshot, app);
            } else {
                qi = TimeFrame(replay, snapshot, app);
                pi = TimeFrame(program, snapshot, app);
            }
            times.program.push_back(pi.wall);
            times.replay.push_back(qi.wall);
            times.ratios.push_back(pi.wall / qi.wall);
            times.threadRatios.push_back(pi.thread / qi.thread);
            p.wall += pi.wall;
            p.thread += pi.thread;
            q.wall += qi.wall;
            q.thread += qi.thread;
        }
        if (!verbose) continue;
        std::fprintf(stderr, "round %d: %d frames, ms per frame (of it on the main thread):", r,
                     frames);
        if (runProgram)
            std::fprintf(stderr, " program %.3f (%.3f)", 1e3 * p.wall / frames,
                         1e3 * p.thread / frames);
        if (runReplay)
            std::fprintf(stderr, " replay %.3f (%.3f)", 1e3 * q.wall / frames,
                         1e3 * q.thread / frames);
        std::fputc('\n', stderr);
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArgs args(argc, argv);
    const char* capturePath = args.Value("--capture");
    if (capturePath == nullptr)
        return Fail(
            "usage: --capture FILE [--rounds R] [--round-seconds S] [--verbose] "
            "[--only program|replay]");
    const int rounds = std::max(1, static_cast<int>(args.Number("--rounds", 7)));
    const double roundSeconds = args.Number("--round-seconds", 1.0);
    const bool verbose = args.Flag("--verbose");
    const std::string only = args.Value("--only") != nullptr ? args.Value("--only") : "";
    const bool runProgram = only != "replay", runReplay = only != "program";

    CaptureInfo info;
    FrameCalls calls;
    std::string error;
    if (!ReadCapture(capturePath, info, calls, error)) return Fail(error);
    if (info.program != PEN_PROGRAM_NAME) return Fail("the capture is of " + info.program);

    glutInit(&argc, argv);
    CreateApp();
    glutDisplayFunc(DisplayCallback);
    glutReshapeFunc(ReshapeCallback);
    if (!WaitForWindow(info.width, info.height)) {
        return Fail("the window is " + std::to_string(gApp->windowWidth) + "x" +
                    std::to_string(gApp->windowHeight) + ", the capture was drawn at " +
                    std::to_string(info.width) + "x" + std::to_string(info.height));
    }

    PrepareScene(*gApp, info.nodes, info.width, info.height, info.settleFrames);
    const SceneSnapshot snapshot(*gApp);
    if (StateDigest(snapshot.State()) != info.digest)
        return Fail("the scene differs from the captured one (pictures or screen size?)");

    PenApp& app = *gApp;
    const auto program = [&] {
        if (runProgram) app.RenderScene();
    };
    const auto replay = [&] {
        if (runReplay) Replay(calls);
    };
    if (runProgram && runReplay) {
        error = CompareSides(program, replay, snapshot, app, info.width, info.height);
        if (!error.empty()) return Fail(error);
    }

    const int frames = WarmUp(program, replay, snapshot, app, roundSeconds);
    const PairTimes times = TimeAlternately(program, replay, snapshot, app, rounds, frames, verbose,
                                            runProgram, runReplay);

    std::printf("# renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (runProgram && runReplay) {
        std::printf("%s\t%d\t%.1f\t%.1f\t%.3f\t%.3f\n", PEN_PROGRAM_NAME, info.nodes,
                    1.0 / Median(times.program), 1.0 / Median(times.replay), Median(times.ratios),
                    Median(times.threadRatios));
    } else {
        std::printf("%s\t%d\t%.1f (%s only)\n", PEN_PROGRAM_NAME, info.nodes,
                    1.0 / Median(runProgram ? times.program : times.replay), only.c_str());
    }
    return 0;
}

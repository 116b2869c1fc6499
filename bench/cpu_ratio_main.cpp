// NAME-cpu-ratio: what the program's own work adds to its GL calls where a GL call is cheap. On
// the recording GL with its logging off (a call costs a function call and a few stores), it
// times the program's frame beside a replay of exactly the calls that frame made, read from an
// array and made through the same entry points, with as many rand() draws as the frame made.
// The replay is the floor of any program that draws this picture in immediate mode.
//   NAME-cpu-ratio [--nodes N|max ...] [--rounds R] [--round-seconds S] [--only frame|replay]
// Prints one row per node count: program, nodes, the median frame and replay times in
// microseconds, the median over the pairs of frame time over replay time, and the frame's random
// draws. The node counts default to 100 and the capacity. With --only it runs that side alone, for
// a profiler.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_app.h"
#include "bench_args.h"
#include "frame_calls.h"
#include "timing.h"

namespace {

// Far more random draws than a frame makes (pen-jitter: seven per drawn node).
constexpr int kMaxRandomDraws = 1 << 24;

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", PEN_PROGRAM_NAME "-cpu-ratio", message.c_str());
    return 1;
}

// The calls of one frame drawn from the scene, as the replay reads them.
bool RecordFrame(const SceneSnapshot& scene, PenApp& app, FrameCalls& calls) {
    rec::Recorder& gl = rec::Gl();
    scene.Restore(app);
    gl.ClearLog();
    gl.logging = true;
    app.RenderScene();
    gl.logging = false;
    calls = FrameCalls{};
    bool ok = true;
    for (const rec::Call& c : gl.calls)
        ok = ok && AppendCall(calls, c.name, c.args.data(), c.argCount);
    gl.ClearLog();
    return ok;
}

// The digest of the calls one draw makes.
template <typename Draw>
uint64_t CallDigest(Draw draw) {
    rec::Recorder& gl = rec::Gl();
    gl.ClearLog();
    gl.logging = gl.digesting = true;
    draw();
    gl.logging = gl.digesting = false;
    return gl.callDigest;
}

// How many rand() draws a frame makes: where the draw after the frame's last one sits in the
// sequence the scene's seed starts.
int RandomDraws(const SceneSnapshot& scene, PenApp& app) {
    scene.Restore(app);
    app.RenderScene();
    const int next = rand();
    scene.Restore(app);
    for (int draws = 0; draws < kMaxRandomDraws; ++draws)
        if (rand() == next) return draws;
    return -1;
}

volatile int gRandomSink;

template <typename Draw>
double TimeOne(Draw draw, const SceneSnapshot& scene, PenApp& app) {
    scene.Restore(app);
    const double start = Now();
    draw();
    return Now() - start;
}

// The --nodes values ("max" for the capacity), clamped to what the program holds; 100 and the
// capacity when none is given.
std::vector<int> NodeCounts(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--nodes") == 0) {
            const char* v = argv[i + 1];
            const int n = std::strcmp(v, "max") == 0 ? kMaxNodes : std::atoi(v);
            counts.push_back(std::clamp(n, 0, kMaxNodes));
        }
    if (counts.empty()) counts = {100, kMaxNodes};
    return counts;
}

struct PairTimes {
    std::vector<double> frame, replay, ratios;
};

// Warms up, then times as many pairs per round as fill it. The sides alternate, and which goes
// first alternates too, so that a change in the machine's load falls on both alike; medians set
// aside interrupted frames.
template <typename Frame, typename Replay>
PairTimes TimeAlternately(Frame frame, Replay replay, const SceneSnapshot& scene, PenApp& app,
                          int rounds, double roundSeconds) {
    double warm = 0.0;
    int warmPairs = 0;
    while (warmPairs < 3 || (warm < roundSeconds && warmPairs < 1000)) {
        warm += TimeOne(frame, scene, app) + TimeOne(replay, scene, app);
        ++warmPairs;
    }
    const int pairs = std::max(3, static_cast<int>(roundSeconds * warmPairs / warm));
    PairTimes times;
    for (int r = 0; r < rounds * pairs; ++r) {
        double f, q;
        if (r % 2 == 0) {
            f = TimeOne(frame, scene, app);
            q = TimeOne(replay, scene, app);
        } else {
            q = TimeOne(replay, scene, app);
            f = TimeOne(frame, scene, app);
        }
        times.frame.push_back(f);
        times.replay.push_back(q);
        times.ratios.push_back(f / q);
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArgs args(argc, argv);
    const int rounds = std::max(1, static_cast<int>(args.Number("--rounds", 7)));
    const double roundSeconds = args.Number("--round-seconds", 0.5);
    const std::string only = args.Value("--only") != nullptr ? args.Value("--only") : "";
    const bool runFrame = only != "replay", runReplay = only != "frame";

    for (int nodes : NodeCounts(argc, argv)) {
        BenchApp bench(nodes);
        PenApp& app = bench.App();
        const SceneSnapshot scene(app);
        FrameCalls calls;
        if (!RecordFrame(scene, app, calls)) return Fail("the frame made a call the replay lacks");
        const int draws = RandomDraws(scene, app);
        if (draws < 0) return Fail("cannot tell how many random draws the frame makes");

        const auto frame = [&] {
            if (runFrame) app.RenderScene();
        };
        const auto replay = [&] {
            if (!runReplay) return;
            int sink = 0;
            for (int d = 0; d < draws; ++d) sink ^= rand();
            gRandomSink = sink;
            Replay(calls);
        };
        scene.Restore(app);
        const uint64_t frameDigest = CallDigest(frame);
        scene.Restore(app);
        if (runFrame && runReplay && CallDigest(replay) != frameDigest)
            return Fail("the replay makes other calls than the frame");

        const PairTimes times = TimeAlternately(frame, replay, scene, app, rounds, roundSeconds);
        std::printf("%s\t%d\t%.1f\t%.1f\t%.2f\t%d\n", PEN_PROGRAM_NAME, nodes,
                    1e6 * Median(times.frame), 1e6 * Median(times.replay),
                    runFrame && runReplay ? Median(times.ratios) : 0.0, draws);
        std::fflush(stdout);
    }
    return 0;
}

// NAME-bench: the CPU side of the program on the recording GL with its logging off, so that a
// GL call costs a function call and a few stores: the sampling of a segment, the select tool's
// handlers over a full path, and whole frames at 100 nodes and at capacity.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_app.h"

namespace {

// A point well clear of the circle FillPath draws on, outside the tool bar.
constexpr int kEmptyX = kSceneWidth - 20, kEmptyY = 20;

void SampleCubicBench(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> xs(n), ys(n);
    float shift = 0.0f;
    for (auto _ : state) {
        SampleCubic(10.0f + shift, 20.0f, 110.0f, 20.0f, 10.0f, 220.0f, 210.0f, 220.0f, n,
                    xs.data(), ys.data());
        benchmark::DoNotOptimize(xs.data());
        benchmark::DoNotOptimize(ys.data());
        benchmark::ClobberMemory();
        shift = xs[n / 2] * 1e-9f;
    }
    state.SetItemsProcessed(state.iterations() * (n - 1));
}

// A band drag over a full path: every motion re-tests every anchor. The band's moving corner
// swings between the window's centre and its lower left, so the selection changes every time.
void BandSelectionMotion(benchmark::State& state) {
    BenchApp bench(kMaxNodes);
    PenApp& app = bench.App();
    app.tool = Tool::Select;
    app.MousePress(kEmptyX, kEmptyY);
    if (app.movingSelection) state.SkipWithError("the band's press picked a node");
    bool far = false;
    for (auto _ : state) {
        far = !far;
        app.MouseMotion(far ? 20 : kSceneWidth / 2, far ? kSceneHeight - 60 : kSceneHeight / 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * app.nodeCount);
}

// Dragging a selection of every node by a pixel back and forth.
void MoveSelection(benchmark::State& state) {
    BenchApp bench(kMaxNodes);
    PenApp& app = bench.App();
    app.tool = Tool::Select;
    app.MousePress(kEmptyX, kSceneHeight - 40);
    app.MouseMotion(0, 0);
    app.MouseRelease(0, 0);
    const int x = static_cast<int>(app.nodes[0].anchorX);
    const int y = static_cast<int>(app.nodes[0].anchorY);
    app.MousePress(x, y);
    if (!app.movingSelection) state.SkipWithError("the press missed node 0");
    int dx = 0;
    for (auto _ : state) {
        dx = 1 - dx;
        app.MouseMotion(x + dx, y);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * app.nodeCount);
}

// Removing the selected half of a full path; the path is put back outside the clock.
void DeleteSelectedBench(benchmark::State& state) {
    BenchApp bench(kMaxNodes);
    PenApp& app = bench.App();
    app.tool = Tool::Select;
    app.MousePress(kSceneWidth / 2, kSceneHeight - 40);
    app.MouseMotion(0, 0);
    app.MouseRelease(0, 0);
    const SceneSnapshot full(app);
    // Node 0 lies at the right of the circle, the middle node at its left.
    const PathNode* nodes = full.State().nodes;
    if (full.State().nodeCount != kMaxNodes || nodes[0].selected != 0.0f ||
        nodes[kMaxNodes / 2].selected != 1.0f)
        state.SkipWithError("the scene is not a full path with its left half selected");
    for (auto _ : state) {
        state.PauseTiming();
        full.Restore(app);
        state.ResumeTiming();
        app.DeleteSelected();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * full.State().nodeCount);
}

// One frame from the scene the probe measures, every frame from the same state.
void Frame(benchmark::State& state) {
    BenchApp bench(static_cast<int>(state.range(0)));
    PenApp& app = bench.App();
    const SceneSnapshot scene(app);
    for (auto _ : state) {
        state.PauseTiming();
        scene.Restore(app);
        state.ResumeTiming();
        app.RenderScene();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * app.DrawnCount());
}

BENCHMARK(SampleCubicBench)->Name("SampleCubic")->Arg(kCurveSteps);
BENCHMARK(BandSelectionMotion);
BENCHMARK(MoveSelection);
BENCHMARK(DeleteSelectedBench)->Name("DeleteSelected");
BENCHMARK(Frame)->Arg(100)->Arg(kMaxNodes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("program", PEN_PROGRAM_NAME);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

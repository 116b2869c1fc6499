// pen-sampling-bench: SampleCubic's nanoseconds per sample, beside the running-sum loop built
// with the same flags, in one run.
//   pen-sampling-bench [--rounds R] [--round-seconds S]
// Each round times every form over the same table of window-sized segments, the forms in turn
// and their order turning every round; a row gives the median over the rounds and the running
// sum's time over the form's.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench_args.h"
#include "editor/path.h"
#include "editor/sampling_forms.h"
#include "reference/running_sum_sampling.h"
#include "timing.h"

namespace {

constexpr int kSegments = 512;
constexpr int kStepCounts[] = {30, 50, 1000};

using Sampler = void (*)(float, float, float, float, float, float, float, float, int, float*,
                         float*);

struct Form {
    const char* name;
    Sampler sample;
};

volatile float gSink;

// Seconds per sample over passes through the table, each segment into the same small buffers,
// as a frame does.
double TimeForm(Sampler sample, const std::vector<float>& table, int n, int passes) {
    std::vector<float> xs(n), ys(n);
    float sink = 0.0f;
    const double start = Now();
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < table.size(); i += 8) {
            const float* p = &table[i];
            sample(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], n, xs.data(), ys.data());
            sink += xs[n / 2];
        }
    }
    const double seconds = Now() - start;
    gSink = sink;
    return seconds / (static_cast<double>(passes) * kSegments * (n - 1));
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArgs args(argc, argv);
    const int rounds = std::max(1, static_cast<int>(args.Number("--rounds", 15)));
    const double roundSeconds = args.Number("--round-seconds", 0.2);

    std::mt19937 random(1);
    std::uniform_real_distribution<float> coordinate(0.0f, 1024.0f);
    std::vector<float> table(kSegments * 8);
    for (float& v : table) v = coordinate(random);

    std::vector<Form> forms = {{"running sum", SampleCubicRunningSum},
                               {"SampleCubic", SampleCubic}};
    for (SamplingForm form : kSamplingForms)
        if (SamplingFormRuns(form))
            forms.push_back({SamplingFormName(form), SamplingFormFunction(form)});

    std::printf("%-6s %-14s %10s %9s\n", "steps", "form", "ns/sample", "speed-up");
    for (int n : kStepCounts) {
        // Passes per form and round so that a round of all forms takes about roundSeconds.
        const double perPass = TimeForm(SampleCubicRunningSum, table, n, 20) * kSegments * (n - 1);
        const int passes = std::max(
            1, static_cast<int>(roundSeconds / (perPass * static_cast<double>(forms.size()))));
        std::vector<std::vector<double>> times(forms.size());
        for (int r = 0; r < rounds; ++r)
            for (size_t f = 0; f < forms.size(); ++f) {
                const size_t which = (f + r) % forms.size();
                times[which].push_back(TimeForm(forms[which].sample, table, n, passes));
            }
        const double reference = Median(times[0]);
        for (size_t f = 0; f < forms.size(); ++f) {
            const double t = Median(times[f]);
            std::printf("%-6d %-14s %10.2f %8.2fx\n", n, forms[f].name, 1e9 * t, reference / t);
        }
    }
    return 0;
}

// The forms SampleCubic takes, so that the tests can compare each with the running-sum loop and
// the benchmarks can time each. SampleCubic itself runs the widest form the processor has; the
// programs never choose one.
#pragma once

enum class SamplingPath { Baseline, Wide };
constexpr SamplingPath kSamplingPaths[] = {SamplingPath::Baseline, SamplingPath::Wide};

using CubicSampler = void (*)(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y,
                              float p3x, float p3y, int n, float* xs, float* ys);

// "baseline" (the instruction set every x86-64 processor has) or "avx2".
const char* SamplingPathName(SamplingPath path);
// Whether this processor can run the path.
bool SamplingPathRuns(SamplingPath path);
// The path's whole SampleCubic; call it only where SamplingPathRuns.
CubicSampler SamplingPathFunction(SamplingPath path);

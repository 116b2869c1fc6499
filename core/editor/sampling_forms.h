// The forms SampleCubic takes, so that the tests can compare each with the running-sum loop and
// the benchmarks can time each. SampleCubic itself runs the widest form the processor has; the
// programs never choose one.
#pragma once

enum class SamplingForm { Baseline, Wide };
constexpr SamplingForm kSamplingForms[] = {SamplingForm::Baseline, SamplingForm::Wide};

using CubicSampler = void (*)(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y,
                              float p3x, float p3y, int n, float* xs, float* ys);

// "baseline" (the instruction set every x86-64 processor has) or "avx2".
const char* SamplingFormName(SamplingForm form);
// Whether this processor can run the form.
bool SamplingFormRuns(SamplingForm form);
// The form's whole SampleCubic; call it only where SamplingFormRuns.
CubicSampler SamplingFormFunction(SamplingForm form);

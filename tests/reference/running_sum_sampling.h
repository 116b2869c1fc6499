// The cubic sampled by the running-sum loop: the parameter carried in double and advanced by the
// single-precision step after every sample, each point by de Casteljau's construction. Every
// faster form of SampleCubic must write exactly what this writes; the tests compare them bit for
// bit and the benchmarks time them side by side. Built with the same flags as SampleCubic.
#pragma once

void SampleCubicRunningSum(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y,
                           float p3x, float p3y, int n, float* xs, float* ys);

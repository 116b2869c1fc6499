/*
 * Writes n - 1 points, starting at p0 and moving on by about 1/n of the parameter each time; p3 is
 * not written, and n of 1 or less writes nothing.
 */
#include "running_sum_sampling.h"

void SampleCubicRunningSum(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y,
                           float p3x, float p3y, int n, float* xs, float* ys) {
    if (n <= 1) return;
    const float step = 1.0f / static_cast<float>(n);
    // The subtractions round in float and are widened afterwards; subtracting in double could
    // change the last bits of the results.
    const double d01x = p1x - p0x, d12x = p2x - p1x, d23x = p3x - p2x;
    const double d01y = p1y - p0y, d12y = p2y - p1y, d23y = p3y - p2y;
    double t = 0.0;
    for (int k = 0; k < n - 1; ++k) {
        const double q0x = p0x + t * d01x, q1x = p1x + t * d12x, q2x = p2x + t * d23x;
        const double q0y = p0y + t * d01y, q1y = p1y + t * d12y, q2y = p2y + t * d23y;
        const double r0x = q0x + t * (q1x - q0x), r1x = q1x + t * (q2x - q1x);
        const double r0y = q0y + t * (q1y - q0y), r1y = q1y + t * (q2y - q1y);
        xs[k] = static_cast<float>(r0x + t * (r1x - r0x));
        ys[k] = static_cast<float>(r0y + t * (r1y - r0y));
        t += step;
    }
}

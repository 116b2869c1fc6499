// Clocks and the median that every timing program of the benchmarks reports with.
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

inline double Clock(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

inline double Now() {
    return Clock(CLOCK_MONOTONIC);
}

// The middle of the measurements: one slow round on a busy machine moves it little.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

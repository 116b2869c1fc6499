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

// The value below which share (0 to 1) of the measurements lie, the nearest one taken.
inline double Quantile(std::vector<double> v, double share) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0.0;
    const size_t i = static_cast<size_t>(share * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

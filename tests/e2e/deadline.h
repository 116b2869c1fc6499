// The clock the harness's waits hold their deadlines against, and how often they look again.
#pragma once

#include <chrono>

namespace e2e {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(10);

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace e2e

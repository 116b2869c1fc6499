// The record swap_clock.cpp keeps of a program's buffer swaps, in a file both sides map: the
// program writes, the latency benchmark reads. Times are the monotonic clock's seconds at the end
// of each swap, in a ring of the last kSwapClockSlots.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int kSwapClockSlots = 4096;

struct SwapClock {
    // Swaps so far; the latest is at slot (count - 1) % kSwapClockSlots.
    std::atomic<uint64_t> count;
    double seconds[kSwapClockSlots];
};

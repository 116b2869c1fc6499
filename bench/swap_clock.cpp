// Loaded into a program (LD_PRELOAD) by the latency benchmark: stamps every buffer swap into the
// SwapClock mapped from the file PEN_SWAP_CLOCK names, so that the benchmark knows the program's
// frame time and when a frame has been drawn, without touching the program.
#include "swap_clock.h"

#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

SwapClock* MapClock() {
    const char* path = std::getenv("PEN_SWAP_CLOCK");
    if (path == nullptr) return nullptr;
    int file = open(path, O_RDWR);
    if (file < 0) return nullptr;
    void* shared = mmap(nullptr, sizeof(SwapClock), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    close(file);
    return shared == MAP_FAILED ? nullptr : static_cast<SwapClock*>(shared);
}

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto real =
        reinterpret_cast<decltype(&glXSwapBuffers)>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static SwapClock* const clock = MapClock();
    real(display, drawable);
    if (clock == nullptr) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t n = clock->count.load(std::memory_order_relaxed);
    clock->seconds[n % kSwapClockSlots] = static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
    clock->count.store(n + 1, std::memory_order_release);
}

// Loaded into a program (LD_PRELOAD) by the start-up benchmark: takes the monotonic clock's
// seconds at the end of buffer swaps, writes them to the file PEN_FIRST_SWAP_FILE names and ends
// the process, its start measured. Without PEN_FIRST_SWAP_AT_SCREEN=1 the first swap ends it and
// the file holds its time. With it, the swaps before the frame fills the screen are let through,
// and the file holds three times: the first swap, the first whose window has the screen's size,
// and the first whose GL viewport (read before the swap) has it. A window resized before its
// reshape has run passes the second test a frame before the third, drawn at the old size; both
// are taken from the same start, and the later one ends the process.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/x11/x_props.h"

namespace {

bool CoversScreen(Display* display, GLXDrawable drawable) {
    Geometry geometry;
    if (!ReadGeometry(display, drawable, &geometry)) return false;
    const int screen = DefaultScreen(display);
    return static_cast<int>(geometry.width) == DisplayWidth(display, screen) &&
           static_cast<int>(geometry.height) == DisplayHeight(display, screen);
}

bool ViewportCoversScreen(Display* display) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int screen = DefaultScreen(display);
    return viewport[2] == DisplayWidth(display, screen) &&
           viewport[3] == DisplayHeight(display, screen);
}

double Seconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

[[noreturn]] void WriteAndEnd(const double* times, int count) {
    const char* path = std::getenv("PEN_FIRST_SWAP_FILE");
    if (path != nullptr) {
        char text[128];
        int length = 0;
        for (int i = 0; i < count; ++i) {
            length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length),
                                    "%.9f\n", times[i]);
        }
        int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file >= 0) {
            ssize_t written = write(file, text, static_cast<size_t>(length));
            (void)written;
            close(file);
        }
    }
    _exit(0);
}

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto real =
        reinterpret_cast<decltype(&glXSwapBuffers)>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static const bool atScreen = [] {
        const char* value = std::getenv("PEN_FIRST_SWAP_AT_SCREEN");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    // First swap, first at the window's size, first at the viewport's; 0 until seen.
    static double times[3] = {0.0, 0.0, 0.0};
    const bool viewportAtScreen = atScreen && ViewportCoversScreen(display);
    real(display, drawable);
    const double now = Seconds();
    if (!atScreen) WriteAndEnd(&now, 1);
    if (times[0] == 0.0) times[0] = now;
    if (times[1] == 0.0 && CoversScreen(display, drawable)) times[1] = now;
    if (times[2] == 0.0 && viewportAtScreen) times[2] = now;
    if (times[1] != 0.0 && times[2] != 0.0) WriteAndEnd(times, 3);
}

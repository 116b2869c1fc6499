// Loaded into a program (LD_PRELOAD) by the start-up benchmark: at the end of the program's first
// buffer swap, writes the monotonic clock's seconds to the file PEN_FIRST_SWAP_FILE names and
// ends the process, its start measured. With PEN_FIRST_SWAP_AT_SCREEN=1 the swaps of a window
// smaller than the screen are let through, and the first one at the screen's size ends it: the
// first frame drawn full screen, whatever was drawn before it.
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

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto real =
        reinterpret_cast<decltype(&glXSwapBuffers)>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(display, drawable);
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* atScreen = std::getenv("PEN_FIRST_SWAP_AT_SCREEN");
    if (atScreen != nullptr && std::strcmp(atScreen, "1") == 0 &&
        !CoversScreen(display, drawable)) {
        return;
    }
    const char* path = std::getenv("PEN_FIRST_SWAP_FILE");
    if (path != nullptr) {
        char text[64];
        int length = std::snprintf(text, sizeof text, "%lld.%09ld\n",
                                   static_cast<long long>(now.tv_sec), now.tv_nsec);
        int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file >= 0) {
            ssize_t written = write(file, text, static_cast<size_t>(length));
            (void)written;
            close(file);
        }
    }
    _exit(0);
}

// Loaded into a program (LD_PRELOAD): before each of its first 64 buffer swaps, appends to the
// file PEN_FRAME_LOG a line "WIDTH HEIGHT VIEWPORT_WIDTH VIEWPORT_HEIGHT": the window's size as
// the server has it, and the viewport the frame was drawn with.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/x11/x_props.h"

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto real =
        reinterpret_cast<decltype(&glXSwapBuffers)>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static int logged = 0;
    const char* path = std::getenv("PEN_FRAME_LOG");
    if (path != nullptr && logged < 64) {
        ++logged;
        Geometry geometry;
        ReadGeometry(display, drawable, &geometry);
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        char line[96];
        int length = std::snprintf(line, sizeof line, "%u %u %d %d\n", geometry.width,
                                   geometry.height, viewport[2], viewport[3]);
        int file = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (file >= 0) {
            ssize_t written = write(file, line, static_cast<size_t>(length));
            (void)written;
            close(file);
        }
    }
    real(display, drawable);
}

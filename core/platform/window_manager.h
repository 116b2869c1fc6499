// What the window manager around the program's window does, asked of the window system.
// The programs link the X11 answer; the tests link a recording one in its place.
#pragma once

// Whether a window manager runs that carries out GLUT's full-screen requests itself, on the
// display of the current GL context.
bool WindowManagerDoesFullScreen();

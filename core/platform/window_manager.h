// What the window manager around the program's window does, asked of the window system.
// The programs link the X11 answer; the tests link a recording one in its place.
#pragma once

// GLUT reads the window manager's check window as it starts, and ends the program with an error
// when that window is gone: a manager that was killed leaves the root naming its check window.
// Called with the command line just before glutInit, this clears such a stale check from the
// display GLUT is about to open, and until GlutStarted starts the program afresh should the
// check window vanish while GLUT reads it. Either way the program starts as it would without a
// manager, and says nothing.
void PrepareGlutStart(int argc, char** argv);
void GlutStarted();

// Whether a window manager runs that carries out GLUT's full-screen requests itself, on the
// display of the current GL context.
bool WindowManagerDoesFullScreen();

// Full screen where no manager does it: the program's window (the current GL drawable) covers
// the screen from its origin. On the desktop it is one request, made at once rather than from
// GLUT's event loop, and at start-up the size GLUT is about to report to the reshape callback is
// the one the window now has, so that the first frame is drawn at the screen's size.
void CoverScreenByHand();

// What the window manager around the program's window does, asked of the window system. The
// desktop's answers (x11/) come from X11; on a page nothing manages the canvas but the page, so
// the browser's (web/) prepare nothing and find no manager. The tests link a recording one.
#pragma once

// Called with the command line just before glutInit, and just after it: between them the program
// starts as it would without a manager, and says nothing, whatever state a manager left behind.
// On the desktop GLUT reads the manager's check window as it starts, and ends the program with
// an error when that window is gone: a manager that was killed leaves the root naming its check
// window. So the desktop's clears such a stale check from the display GLUT is about to open, and
// until GlutStarted starts the program afresh should the check window vanish while GLUT reads it.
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

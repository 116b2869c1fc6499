// Tells the desktop which program the window belongs to, so that task bars, docks and window
// switchers show the program's own name and icon and tie the window to its menu entry.
#pragma once

// Called once the program window is created (it is the current GL drawable): sees that it
// carries the program's identity, put there before any window manager took the window on. The
// desktop's (x11/) gives the X window its class and icon; a page's title already names the
// program, so the browser's (web/) does nothing. The tests link a recording one.
void AnnounceWindow();

// The one way the programs tell the user something: a modal box with one OK button, which
// returns once the user has dismissed it. The desktop's (x11/) is a window of its own, owned by
// the program window that holds the keyboard focus; the browser's (web/) a dialog on the page.
// The tests link a recording one.
#pragma once

void ShowMessageBox(const char* caption, const char* text);

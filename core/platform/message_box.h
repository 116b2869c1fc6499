// The one way the programs tell the user something: a modal box with one OK button, owned by the
// program window that holds the keyboard focus. Returns once the user has dismissed it.
// The programs link the X11 box; the tests link a recording one in its place.
#pragma once

void ShowMessageBox(const char* caption, const char* text);

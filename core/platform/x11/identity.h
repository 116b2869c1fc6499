// What the program window tells the desktop about itself, so that task bars, docks and window
// switchers show the program's own name and icon and tie the window to its menu entry: WM_CLASS
// (matched against StartupWMClass= in the desktop entry) and _NET_WM_ICON.
#pragma once

struct WindowIdentity {
    // WM_CLASS: the program's name, and the same capitalised.
    const char* instance;
    const char* className;
    // _NET_WM_ICON: for each size its width and height, then its ARGB pixels, top row first, one
    // item per pixel, as Xlib hands 32-bit property items over.
    const unsigned long* icon;
    unsigned long iconLength;
};

// This program's identity, made at build time from its name and its icon drawing.
extern const WindowIdentity kWindowIdentity;

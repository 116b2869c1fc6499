// The "Error" box's text: measured and drawn in black, in the desktop's interface font through
// Xft, anti-aliased; else, where no Xft font opens, in the server's built-in "fixed", else in
// whatever font the GC carries. Neither only when the server answers none; the box then guesses
// metrics. The only part of the box that speaks Xft and fontconfig.
#pragma once

#include <X11/Xlib.h>

#include <string>

class BoxFont {
public:
    BoxFont() = default;
    BoxFont(const BoxFont&) = delete;
    BoxFont& operator=(const BoxFont&) = delete;

    // Opens the font at dpi for drawing through gc, which must outlive the font's use.
    void Open(Display* display, GC gc, double dpi);
    // Frees what Open took; the font is unusable until opened again.
    void Close();

    int Ascent() const;
    int LineHeight() const;
    int Width(const std::string& s) const;
    // Draws s on window with its baseline at y.
    void Draw(Window window, int x, int y, const std::string& s);

private:
    struct Smooth;  // the Xft font, its colour and its drawables

    Display* display_ = nullptr;
    GC gc_ = nullptr;
    Smooth* smooth_ = nullptr;
    XFontStruct* core_ = nullptr;
    bool coreLoaded_ = false;
};

// Where the parts of the "Error" box go: the arithmetic of its size and place, apart from the
// window system so that it can be checked on its own. Sizes are in pixels; margins and the button
// are given at 96 dots per inch, the desktop's default, and grow with the text's resolution.
#pragma once

// The resolution for the box's text from the value of the server's Xft.dpi resource (nullptr
// when it has none): the value where it reads as a plausible resolution, else 96.
double BoxDpi(const char* xftDpi);

// What the layout starts from: the text's measurements in the box's font, and the area the box is
// centred on (the owner window, else the screen), in root coordinates.
struct BoxText {
    double dpi;
    int ascent;
    int lineHeight;
    int lineCount;
    int widestLine;
    int labelWidth;  // the button's label
};

struct BoxArea {
    int x;
    int y;
    int width;
    int height;
};

// The button's border, in pixels at any resolution.
constexpr int kBoxButtonBorder = 1;

struct BoxLayout {
    // The box on the root.
    int x;
    int y;
    int width;
    int height;
    // The text block, at (padding, padding) in the box; at least one pixel wide.
    int padding;
    int textWidth;
    int textHeight;
    // The button in the box, its border included in its size.
    int buttonX;
    int buttonY;
    int buttonWidth;
    int buttonHeight;
    // The label's left end and baseline, inside the button's border.
    int labelX;
    int labelBaseline;
};

BoxLayout LayOutBox(const BoxText& text, const BoxArea& area);

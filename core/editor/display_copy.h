// The machinery of a display copy: the easing arithmetic that moves it toward the model and the
// drawing of it in place of the path. The copy's fields come from display_copy_fields.h.
#pragma once

#include "editor/drawing.h"

struct Rgb {
    float red, green, blue;
};

// value + (target - value) * rate, in double precision from the single-precision operands and
// stored as single precision. Every display step is evaluated this way, so the stored values do
// not depend on how intermediate results would be rounded in float.
inline float EaseToward(float value, double target, float rate) {
    return static_cast<float>(static_cast<double>(value) +
                              (target - static_cast<double>(value)) * static_cast<double>(rate));
}

// Moves each channel of the fill colour by rate of its distance to target.
void DriftFillColour(float& red, float& green, float& blue, const Rgb& target, float rate);

// The fill in (red, green, blue, fillAlpha) and the white outline, both from the drawn segments
// of display[0 .. count-1].
void DrawDisplayPath(const PathNode* display, int count, bool closed, float red, float green,
                     float blue, float fillAlpha);

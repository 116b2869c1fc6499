// pen-jitter: a copy of the path that trembles with a noise growing every frame until a press
// in the drawing area calms it, its fill drifting from blue to orange red as the noise grows.
#pragma once

#include "editor/display_copy_fields.h"
#include "editor/unit_depth_range.h"

constexpr int kMaxNodes = 1024;
constexpr int kCurveSteps = 30;

// growth: the jitter's growth factor, 1.0 after every press in the drawing area, multiplied by
// 1.01 each frame up to its cap; the noise amplitude and the anchor squares scale with it.
#define PEN_PROGRAM_SCALAR_FIELDS \
    float growth;                 \
    PEN_FILL_COLOUR_FIELDS
#define PEN_PROGRAM_ARRAY_FIELDS PEN_DISPLAY_COPY_FIELDS

// The jitter's random source: one draw of rand(), brought to the integers 0 to 32767, scaled to
// 0 .. 0.9999999991. Used at full precision.
double RandomUnit();

// pen-cycle: a copy of the path whose nodes glide one place further along the path every 76
// frames, its fill swinging between a warm and a cool colour at the same beat.
#pragma once

#include <cstdint>

#include "editor/display_copy_fields.h"
#include "editor/unit_depth_range.h"

constexpr int kMaxNodes = 1024;
constexpr int kCurveSteps = 30;

// followOffset: display node i follows model node (followOffset + i) modulo the drawn count.
// frameCounter: frames since the last advance, 0 to 75 between frames.
// fillTarget: the colour the fill drifts toward, 0 the warm one, 1 the cool one.
#define PEN_PROGRAM_SCALAR_FIELDS \
    int32_t followOffset;         \
    int32_t frameCounter;         \
    int32_t fillTarget;           \
    PEN_FILL_COLOUR_FIELDS
#define PEN_PROGRAM_ARRAY_FIELDS PEN_DISPLAY_COPY_FIELDS

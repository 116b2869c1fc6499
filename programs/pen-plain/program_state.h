// pen-plain: the path itself, filled and outlined, with its marks.
#pragma once

#include "editor/unit_depth_range.h"

constexpr int kMaxNodes = 10000;
constexpr int kCurveSteps = 50;

#define PEN_PROGRAM_SCALAR_FIELDS
#define PEN_PROGRAM_ARRAY_FIELDS

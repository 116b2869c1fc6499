// pen-plain: the path itself, filled and outlined, with its marks.
#pragma once

constexpr int kMaxNodes = 10000;
constexpr int kCurveSteps = 50;
constexpr double kProjectionNear = 0.0;
constexpr double kProjectionFar = 1.0;

#define PEN_PROGRAM_SCALAR_FIELDS
#define PEN_PROGRAM_ARRAY_FIELDS

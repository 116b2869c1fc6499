// pen-rays: the path as a fan of rays from every curve point to the pointer, under an outline.
#pragma once

constexpr int kMaxNodes = 10000;
constexpr int kCurveSteps = 30;
// The depth range is wide, though everything lies at z = 0 and passes the depth test either way.
constexpr double kProjectionNear = -10000.0;
constexpr double kProjectionFar = 10000.0;

#define PEN_PROGRAM_SCALAR_FIELDS
#define PEN_PROGRAM_ARRAY_FIELDS

// pen-echo: five echo layers of the path, each easing toward it at its own rate.
#pragma once

#include "editor/unit_depth_range.h"

constexpr int kMaxNodes = 1024;
constexpr int kCurveSteps = 30;
constexpr int kEchoLayerCount = 5;

#define PEN_PROGRAM_SCALAR_FIELDS
// echoLayers[L][i] is layer L's copy of whatever node sits at index i, all seven fields. Only the
// frame (easing the drawn entries) and OnNodePlaced (seeding a new entry) write it.
#define PEN_PROGRAM_ARRAY_FIELDS PathNode echoLayers[kEchoLayerCount][kMaxNodes];

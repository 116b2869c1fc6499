// The projection's depth planes of a program content with 0 to 1: everything lies at z = 0. A
// program that wants other planes declares kProjectionNear and kProjectionFar in its
// program_state.h in place of including this.
#pragma once

constexpr double kProjectionNear = 0.0;
constexpr double kProjectionFar = 1.0;

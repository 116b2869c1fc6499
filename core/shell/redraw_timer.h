// How often the programs draw a frame: the redraw timer fires this long after the last frame, and
// the benchmarks' own pages and floors run on the same timer to compare like with like.
#pragma once

constexpr unsigned kRedrawIntervalMs = 5;

#!/usr/bin/env bash
# Soaks every program's page in every engine with seeded random input (soak.mjs says what it
# sends and what it checks), one after the other, a line of figures for each.
#   tests/web/soak.sh [SECONDS [SEED]]   SECONDS per program and engine (default 300); a seed
#                                        from the clock unless given, printed either way
#   PEN_WEB_ENGINES=chromium,webkit ...  in these engines only
#   PEN_SOAK_PROGRAMS=pen-plain,...      these programs only
# tests/e2e/soak.sh soaks the desktop programs.
#
# Five minutes a program and engine, seed 2026, 15 cores kept at a load of 60 to 90 by other
# builds and tests: inputs sent; the module's heap in use at the first and the last minute (the
# same to the byte everywhere: 280080 pen-plain and pen-rays, 57440 pen-jitter, 57448
# pen-cycle, 172112 pen-echo); the browser's own memory, first -> last minute:
#   chromium (JS heap after a collection)  plain 82 inputs 1.30 -> 1.32 MiB, rays 66 1.30 ->
#     1.32, jitter 133 1.38 -> 1.38, cycle 265 1.38 -> 1.39, echo 113 1.30 -> 1.32 (each step
#     waits for a frame of SwiftShader under load)
#   firefox (web content processes)  plain 677 inputs 578.7 -> 582.3 MiB, rays 684 587.7 ->
#     590.5, jitter 822 592.0 -> 595.1, cycle 1057 593.4 -> 594.2, echo 405 585.6 -> 588.3
#   webkit (web content processes)  plain 364 -> 473 MiB, failed (more than a quarter up);
#     rays, jitter, cycle and echo ended early, the driver refusing a pointer move as outside
#     a page it had just measured (MoveTargetOutOfBoundsError, rays at step 3048 on 492x664;
#     in short runs 2 of 6 did the same, each the step after a resize).
#     The frames alone leave the process flat (a path of 40 nodes, no input, 80 s); what grows
#     it is the driver's key presses, 0.3 to 1 MiB/s, the same with the program's key
#     listeners and the page's controls gone, and after End, when nothing of the program runs
#     on a key; a page of the same WebGL calls per frame, or the page without the program,
#     stays flat under the same keys. Before the frames were held for the animation frame the
#     same seed grew plain 745 -> 2529 MiB in three minutes, against 372 -> 482 now.
#   PEN_SOAK_TRACE=1 prints every five-second sample with the inputs sent so far.
# The checkpoints against the desktop (after 21, 37 and 43 steps): pen-plain 9217, 14363 and
# 14367 pixels differ, all near lines, blocks at most 3.0 levels apart (Firefox); pen-rays
# about 85000 to 96000 pixels near lines, blocks at most 42.9 levels apart, 13 to 29 of 5550
# block channels past 24 (all three engines alike).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
. "$here/setup.sh"
cd "$here"
exec node soak.mjs "$@"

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
#   webkit (web content processes, beside the reference page's in a WebKit of its own; load 45
#     to 90)  plain 4025 inputs 366.7 -> 426.4 MiB (reference 337.4 -> 452.7), rays 4238
#     479.8 -> 446.8 (349.8 -> 477.9), jitter 3831 468.5 -> 599.2 (342.3 -> 440.6), cycle 6963
#     633.1 -> 591.2 (361.3 -> 511.2), echo 3266 576.3 -> 533.1 (337.4 -> 413.5). The engine
#     grows under input wherever a script listens for it beside a module's memory, and as a
#     WebGL canvas changes size; webkit_ladder.mjs and docs/browser.md show it, and the
#     reference page's growth is taken off before the slack (jitter passes only so).
#   PEN_SOAK_TRACE=1 prints every five-second sample with the inputs sent so far.
# The checkpoints against the desktop (after 21, 37 and 43 steps): pen-plain 9217, 14363 and
# 14367 pixels differ, all near lines, blocks at most 3.0 levels apart (Firefox); pen-rays
# about 85000 to 96000 pixels near lines, blocks at most 42.9 levels apart, 13 to 29 of 5550
# block channels past 24 (all three engines alike).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
. "$top/scripts/usage.sh"
. "$here/setup.sh"
cd "$here"
exec node soak.mjs "$@"

#!/usr/bin/env bash
# Start-up: milliseconds from exec to the first buffer swap of pen-plain beside the bare freeglut
# programs that open the same window (bench/startup_bare.cpp: one clears it, one draws a frame like
# the programs' first), under each window manager of the end-to-end matrix and without one, each
# on its own Xvfb; the median of 7 starts of each, taking turns, and the ratio to the bare program
# that draws.
#   bench/run_startup.sh [MANAGER...]       default: every manager of the matrix that is installed
# Environment: PEN_BENCH_BUILD (build folder, default build-bench), PEN_STARTUP_RUNS (7),
# PEN_STARTUP_SCREEN (1920x1080), PEN_STARTUP_AT_SCREEN=1 to time the first swap at the screen's
# size (the first full-screen frame) rather than the first of any size, by two measures from the
# same starts: the window's size and the GL viewport's (a frame drawn before the reshape has the
# window's new size and the old viewport), PEN_STARTUP_VERBOSE=1 for
# every start, PEN_STARTUP_ALSO=PATH another pen-plain (an older build, say) timed in the same
# turns. Run it with nothing else busy, or with many runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
. "$top/bench/bench_env.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}" "${PEN_TEST_PACKAGES[@]}"
# The benchmark drives the programs through the end-to-end tests' harness.
pen_bench_build -DBUILD_TESTING=ON
options=(--runs "${PEN_STARTUP_RUNS:-7}" --screen "${PEN_STARTUP_SCREEN:-1920x1080}")
[ "${PEN_STARTUP_VERBOSE:-0}" = 1 ] && options+=(--verbose)
[ "${PEN_STARTUP_AT_SCREEN:-0}" = 1 ] && options+=(--at-screen)
[ -z "${PEN_STARTUP_ALSO:-}" ] || options+=(--program "$PEN_STARTUP_ALSO")
exec "$build/bench/pen-startup-bench" --program "$build/bin/pen-plain" \
    --bare "$build/bench/pen-startup-bare" --bare-frame "$build/bench/pen-startup-bare-frame" \
    --shim "$build/bench/libpen-first-swap.so" --pictures "$build/bin" "${options[@]}" "$@"

#!/usr/bin/env bash
# Start-up: milliseconds from exec to the first buffer swap of pen-plain beside the bare freeglut
# program that opens the same window (bench/startup_bare.cpp), under each window manager of the
# end-to-end matrix and without one, each on its own 1920x1080 Xvfb; the median of 7 starts of
# each, alternating, and their ratio.
#   bench/run_startup.sh [MANAGER...]       default: every manager of the matrix that is installed
# Environment: PEN_BENCH_BUILD (build folder, default build-bench), PEN_STARTUP_RUNS (7),
# PEN_STARTUP_VERBOSE=1 for every start, PEN_STARTUP_ALSO=PATH another pen-plain (an older
# build, say) timed in the same turns. Run it with nothing else busy.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
. "$top/bench/bench_env.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}" "${PEN_TEST_PACKAGES[@]}"
# The benchmark drives the programs through the end-to-end tests' harness.
pen_bench_build -DBUILD_TESTING=ON
verbose=()
[ "${PEN_STARTUP_VERBOSE:-0}" = 1 ] && verbose=(--verbose)
also=()
[ -z "${PEN_STARTUP_ALSO:-}" ] || also=(--program "$PEN_STARTUP_ALSO")
exec "$build/bench/pen-startup-bench" --program "$build/bin/pen-plain" "${also[@]}" \
    --bare "$build/bench/pen-startup-bare" --shim "$build/bench/libpen-first-swap.so" \
    --pictures "$build/bin" --runs "${PEN_STARTUP_RUNS:-7}" "${verbose[@]}" "$@"

#!/usr/bin/env bash
# Latency: milliseconds from an XTest pointer move to the first change of the X server's pixels
# at the new spot, while pen-plain's pen tool pulls out a new node's handle over a path of N
# nodes, beside a bare freeglut program drawing a square at the pointer on the same redraw timer
# (bench/latency_floor.cpp), each full screen on its own 1024x768 Xvfb, without a manager and
# under openbox. Prints per manager and node count the median, the 95th percentile and the frame
# time of each side, the ratio of the medians and the program's median in its own frames.
#   bench/run_latency.sh [MANAGER...]       default: none openbox
# Environment: PEN_BENCH_BUILD (build folder, default build-bench), PEN_LATENCY_NODES ("3 2000"),
# PEN_LATENCY_MOVES (15 per round and side), PEN_LATENCY_ROUNDS (4).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
. "$top/bench/bench_env.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}" "${PEN_TEST_PACKAGES[@]}"
# The benchmark drives the programs through the end-to-end tests' harness.
pen_bench_build -DBUILD_TESTING=ON
options=(--moves "${PEN_LATENCY_MOVES:-15}" --rounds "${PEN_LATENCY_ROUNDS:-4}")
for nodes in ${PEN_LATENCY_NODES:-3 2000}; do options+=(--nodes "$nodes"); done
exec "$build/bench/pen-latency-bench" --program "$build/bin/pen-plain" \
    --floor "$build/bench/pen-latency-floor" --clock-shim "$build/bench/libpen-swap-clock.so" \
    --pictures "$build/bin" "${options[@]}" "$@"

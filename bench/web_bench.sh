#!/usr/bin/env bash
# The programs' speed in the browser: for each program at 100 nodes and at its capacity, the
# frame's own time (RenderScene and a pixel read back, median) and its WebGL draws, beside the
# floor: the same frame, captured on the desktop (NAME-capture), drawn the cheapest correct way
# WebGL has and timed the same way, in the same rounds; their ratio; the desktop program's own
# frame on llvmpipe (NAME-probe, under a private Xvfb); the time to the first frame from the
# page's start; and, as the program runs on, the frames it draws per second (on its redraw timer,
# core/shell/redraw_timer.h), those that reach WebGL and the page's paints, with Chromium's GPU
# process's processor time. In one engine, as the browser tests run it: headless Chromium with WebGL on SwiftShader
# (the default), Firefox ESR or WebKit's MiniBrowser with a window on a private Xvfb.
# Chromium and Firefox at 1024 by 768 like the desktop probe (bench/run_probe.sh); WebKit's
# window is the tests' 800 by 600.
#   bench/web_bench.sh                                  every program, in Chromium
#   bench/web_bench.sh --engine firefox pen-rays:10000 pen-plain:100
#   bench/web_bench.sh --before OTHER/build-web/site    another build's pages in the same rounds
# (OTHER's own PEN_WEB_BENCH=ON scripts/web.sh --build makes them), for a before and after.
# PEN_WEB_BENCH_ROUNDS (3) rounds of every case. A benchmark, not a test: run it on a quiet
# machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
. "$top/bench/bench_env.sh"
pen_install_packages "${PEN_WEB_PACKAGES[@]}" "${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}" xvfb
command -v npm >/dev/null || pen_install_packages npm
PEN_WEB_BENCH=ON "$top/scripts/web.sh" --build
pen_bench_build
pen_start_xvfb "$(mktemp -d /tmp/pen-web-bench-XXXXXX)"
(cd "$top/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
PEN_BENCH_BUILD=$build PEN_BENCH_PICTURES=$(pen_picture_dir) node "$top/bench/web_bench.mjs" "$@"

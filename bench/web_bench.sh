#!/usr/bin/env bash
# The programs' speed in the browser: for each program at 100 nodes and at its capacity, the
# frame's own time (RenderScene and a pixel read back, median) and the frames drawn per second by the
# 5 ms redraw timer, in headless Chromium with WebGL on SwiftShader, at 1024 by 768 like the
# desktop probe (bench/run_probe.sh).
#   bench/web_bench.sh                       every program
#   bench/web_bench.sh pen-rays:10000 pen-plain:100
# A benchmark, not a test: run it on a quiet machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_WEB_PACKAGES[@]}"
command -v npm >/dev/null || pen_install_packages npm
PEN_WEB_BENCH=ON "$top/scripts/web.sh" --build
(cd "$top/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
exec node "$top/bench/web_bench.mjs" "$@"

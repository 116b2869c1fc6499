#!/usr/bin/env bash
# The time from a pointer move to the screen showing it, in the browser: for pen-plain at 3 and
# 2000 nodes (the path of bench/scene.cpp), the pen tool's new handle dragged between two spots,
# each move timed from the driver sending it to the first composited frame that shows the
# handle at its new spot, beside a floor page that draws a square at the last pointermove in its
# animation frame, in the same rounds. Prints the median and 95th percentile of each, the
# program's own frame time (as bench/web_bench.sh measures it), the ratios of the medians to the
# floor's and to the frame time, and the machine's load.
# Chromium only, headless on SwiftShader at 1024 by 768: its screencast frames carry the time
# each was shown, on the display's 16.7 ms grid, which bounds what one move can resolve. The
# drivers of Firefox (WebDriver BiDi) and WebKit (WebKitWebDriver) give no composited frames.
#   bench/web_latency.sh                      pen-plain:3 pen-plain:2000
#   bench/web_latency.sh pen-echo:100         other cases, NAME:NODES
#   bench/web_latency.sh --before OTHER/build-web/site   another build's pages in the same rounds
#   bench/web_latency.sh --desynchronized     the floor on a low-latency context beside
#   bench/web_latency.sh --window             Chromium with a window on a private Xvfb
# PEN_WEB_LATENCY_ROUNDS (3) rounds of PEN_WEB_LATENCY_MOVES (12) moves a case. A benchmark, not
# a test: run it on a quiet machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_WEB_PACKAGES[@]}"
command -v npm >/dev/null || pen_install_packages npm
PEN_WEB_BENCH=ON "$top/scripts/web.sh" --build
(cd "$top/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node "$top/bench/web_latency.mjs" "$@"

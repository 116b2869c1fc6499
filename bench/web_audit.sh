#!/usr/bin/env bash
# The pages' audit: Lighthouse (mobile, its simulated slow phone and network) on the index and
# every program's page, served compressed by the loopback server (web/serve.mjs), in Debian's
# Chromium with WebGL on SwiftShader, several runs of each at rest and as many with `stress -c`
# on half the cores, taken in turns in the same run; for each page and category the median
# score of each, and the load (the one-minute load average) as each run ended.
#   bench/web_audit.sh                       the index and every program, 3 runs of each
#   bench/web_audit.sh --runs 5 pen-plain    one page, 5 runs of each
#   bench/web_audit.sh --no-load             at rest only
#   bench/web_audit.sh --uncompressed ...    and at rest with the site's .gz copies left out
#   bench/web_audit.sh --against DIR ...     and at rest another built site (an earlier commit's)
# A benchmark, not a test: the performance score depends on the machine's time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_WEB_PACKAGES[@]}" stress
command -v npm >/dev/null || pen_install_packages npm
"$top/scripts/web.sh" --build
(cd "$top/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
exec node "$top/bench/web_audit.mjs" "$@"

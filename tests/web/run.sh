#!/usr/bin/env bash
# The browser tests: builds the pages (scripts/web.sh --build), installs the pinned puppeteer-core
# from the lock file, and runs the tests with Node's test runner in headless Chromium.
#   tests/web/run.sh [TEST FILE...]      all of tests/web/*.test.mjs by default
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_WEB_PACKAGES[@]}"
# Node.js from elsewhere brings its own npm; Debian's needs the package of that name.
command -v npm >/dev/null || pen_install_packages npm

"$top/scripts/web.sh" --build
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
cd "$here"
if [ $# -eq 0 ]; then
    set -- ./*.test.mjs
fi
exec node --test --test-concurrency=1 --test-reporter=spec "$@"

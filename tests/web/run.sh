#!/usr/bin/env bash
# The browser tests: builds the pages (scripts/web.sh --build) and the desktop programs they are
# compared with, installs the pinned puppeteer-core and selenium-webdriver from the lock file,
# and runs the tests with Node's test runner in Chromium, Firefox ESR and WebKit.
#   tests/web/run.sh [TEST FILE...]      all of tests/web/*.test.mjs by default
#   PEN_WEB_ENGINES=chromium,webkit ...  the tests that run in every engine in these only
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
. "$top/scripts/usage.sh"
. "$here/setup.sh"
cd "$here"
if [ $# -eq 0 ]; then
    set -- ./*.test.mjs
fi
# One file, and so one browser, at a time, where Node.js has the option (Node.js 18 has not).
one=()
node --test-concurrency=1 --version >/dev/null 2>&1 && one=(--test-concurrency=1)
exec node --test "${one[@]}" --test-reporter=spec "$@"

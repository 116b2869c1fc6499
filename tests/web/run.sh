#!/usr/bin/env bash
# The browser tests: builds the pages (scripts/web.sh --build) and the desktop programs they are
# compared with, installs the pinned puppeteer-core and selenium-webdriver from the lock file,
# and runs the tests with Node's test runner in Chromium, Firefox ESR and WebKit.
#   tests/web/run.sh [TEST FILE...]      all of tests/web/*.test.mjs by default
#   PEN_WEB_ENGINES=chromium,webkit ...  the tests that run in every engine in these only
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_WEB_PACKAGES[@]}"
# Node.js from elsewhere brings its own npm; Debian's needs the package of that name.
command -v npm >/dev/null || pen_install_packages npm

"$top/scripts/web.sh" --build
# The desktop programs to compare with, and the tool that replays input on them under Xvfb:
# from the suite's normal build unless PEN_NATIVE_BUILD names another.
export PEN_NATIVE_BUILD=${PEN_NATIVE_BUILD:-$top/build-test}
[ -f "$PEN_NATIVE_BUILD/CMakeCache.txt" ] ||
    cmake -S "$top" -B "$PEN_NATIVE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
pen_logged "building the input replayer" "$PEN_NATIVE_BUILD.replay.log" \
    cmake --build "$PEN_NATIVE_BUILD" -j"$(($(nproc) < 6 ? $(nproc) : 6))" --target pen-replay-input
(cd "$here" && pen_logged "installing the drivers' Node.js packages" "$top/build-web/npm.log" \
    npm ci --no-audit --no-fund --loglevel=error)
cd "$here"
if [ $# -eq 0 ]; then
    set -- ./*.test.mjs
fi
# One file, and so one browser, at a time, where Node.js has the option (Node.js 18 has not).
one=()
node --test-concurrency=1 --version >/dev/null 2>&1 && one=(--test-concurrency=1)
exec node --test "${one[@]}" --test-reporter=spec "$@"

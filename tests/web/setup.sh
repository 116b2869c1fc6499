# The browser tests' preparation, for run.sh and soak.sh (sourced, with $here and $top set): the
# pages (scripts/web.sh --build), the desktop programs they are compared with and the tool that
# replays input on them, and the pinned puppeteer-core and selenium-webdriver from the lock file.
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_WEB_PACKAGES[@]}" "${PEN_WEB_TEST_PACKAGES[@]}"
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

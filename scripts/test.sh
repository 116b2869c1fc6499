#!/usr/bin/env bash
# Builds and runs the whole test suite: the format check, then unit, frame and end-to-end tests
# (on a private Xvfb with a window manager, which the tests start themselves), once in a normal
# build and once with AddressSanitizer and UndefinedBehaviorSanitizer, the browser build's pages
# in Chromium, Firefox ESR and WebKit, then the BMP reader's fuzzer for a minute; and last,
# whatever happened, it fails if any process the suite started is still running.
#   scripts/test.sh            everything
#   PEN_FUZZ_SECONDS=0 ...     without the fuzzer
#   PEN_JOBS=N ...             N build and test jobs (default: one a processor)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_TEST_PACKAGES[@]}"

# Every process the suite starts inherits this run's own tag, which tells them from anything
# else on the machine, other runs of the suite included.
export PEN_SUITE_TAG="$$-$(date +%s%N)"
passed=0
finish() {
    local status=$?
    echo "== processes the suite left running"
    if "$top/scripts/leftover_processes.sh"; then
        echo "none"
    else
        status=1
    fi
    if [ "$status" -eq 0 ]; then
        echo
        echo "suite: $passed passed, 0 failed"
    fi
    exit "$status"
}
trap finish EXIT

echo "== format"
# Every tracked C and C++ file exactly as .clang-format lays it out.
git -C "$top" ls-files -z '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' |
    (cd "$top" && xargs -0 clang-format --dry-run -Werror)

jobs=${PEN_JOBS:-$(nproc)}
# The tiers the README names select what it says: every test carries one, and -L wm is exactly
# the window manager matrix.
check_labels() {
    local names='s/^  Test *#[0-9]*: //p'
    local unlabelled matrix wm
    unlabelled=$(cd "$1" && ctest -N -LE '^(unit|frames|e2e|tools|fuzz|bench)$' | sed -n "$names")
    matrix=$(cd "$1" && ctest -N -R '^pen-wm-e2e[.]' | sed -n "$names")
    wm=$(cd "$1" && ctest -N -L '^wm$' | sed -n "$names")
    if [ -n "$unlabelled" ] || [ "$wm" != "$matrix" ]; then
        echo "FAILED: tests without a tier: ${unlabelled:-none}; -L wm selects: ${wm:-nothing}" >&2
        return 1
    fi
}
run_suite() {
    local dir=$1
    shift
    cmake -S "$top" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs" >"$dir.build.log" 2>&1 || {
        tail -n 80 "$dir.build.log" >&2
        return 1
    }
    check_labels "$dir"
    (cd "$dir" && ctest --output-on-failure -j"$jobs") | tee "$dir.ctest.log"
    # What each window manager of the matrix showed (the normal build runs it).
    grep -h '^\[[a-z0-9_]*\] F11' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null || true
    local ran
    ran=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\)/\1/p' "$dir.ctest.log")
    passed=$((passed + ${ran:-0}))
}

echo "== normal build"
run_suite "$top/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPEN_SANITIZE=ON

echo "== the pages in Chromium, Firefox ESR and WebKit"
"$top/tests/web/run.sh" 2>&1 | tee "$top/build-web.tests.log"
ran=$(sed -n 's/^ℹ pass \([0-9]*\)$/\1/p' "$top/build-web.tests.log")
passed=$((passed + ${ran:-0}))

seconds=${PEN_FUZZ_SECONDS:-60}
if [ "$seconds" -gt 0 ] && [ -x "$top/tests/fuzz/run.sh" ]; then
    echo "== fuzzing the BMP reader for ${seconds}s"
    "$top/tests/fuzz/run.sh" "$seconds"
fi

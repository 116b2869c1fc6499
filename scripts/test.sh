#!/usr/bin/env bash
# Installs what the test suite needs (as root; otherwise it names the packages and stops), then
# builds and runs all of it, in the stages docs/testing.md lists, with a line as each one starts
# and ends.
#   scripts/test.sh            everything
#   PEN_FUZZ_SECONDS=0 ...     without the fuzzer
#   PEN_JOBS=N ...             N build and test jobs (default: one a processor)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"

# A line as each stage starts and one with its time as it ends, so that a long stage is seen
# to be one and not taken for a hang.
suite_start=$SECONDS
stage_name=""
stage_start=0
end_stage() {
    if [ -n "$stage_name" ]; then
        echo "== $stage_name: $1 after $((SECONDS - stage_start)) s"
    fi
    stage_name=""
}
stage() {
    end_stage done
    stage_name=$1
    stage_start=$SECONDS
    echo "== $1"
}

stage "packages"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_TEST_PACKAGES[@]}"

# Every process the suite starts inherits this run's own tag, which tells them from anything
# else on the machine, other runs of the suite included.
export PEN_SUITE_TAG="$$-$(date +%s%N)"
passed=0
finish() {
    local status=$?
    if [ "$status" -eq 0 ]; then
        end_stage done
    else
        end_stage failed
    fi
    stage "processes the suite left running"
    if "$top/scripts/leftover_processes.sh"; then
        echo "none"
    else
        status=1
    fi
    end_stage done
    local minutes=$(((SECONDS - suite_start + 30) / 60)) size
    size=$(du -sh "$top" 2>/dev/null | cut -f1) || true
    echo "== the whole run: about $minutes min; the project folder now takes ${size:-?}"
    if [ "$status" -eq 0 ]; then
        echo
        echo "suite: $passed passed, 0 failed"
    fi
    exit "$status"
}
trap finish EXIT

stage "format"
# Every tracked C and C++ file exactly as .clang-format lays it out.
git -C "$top" ls-files -z '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' |
    (cd "$top" && xargs -0 clang-format --dry-run -Werror)

jobs=${PEN_JOBS:-$(nproc)}
# The tiers docs/testing.md lists select what it says: every test carries one, and -L wm is
# exactly the window manager matrix.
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
    pen_logged building "$dir.build.log" cmake --build "$dir" -j"$jobs"
    check_labels "$dir"
    (cd "$dir" && ctest --output-on-failure -j"$jobs") | tee "$dir.ctest.log"
    # What each window manager of the matrix showed (the normal build runs it).
    grep -h '^\[[a-z0-9_]*\] F11' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null || true
    local ran
    ran=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\)/\1/p' "$dir.ctest.log")
    passed=$((passed + ${ran:-0}))
}

stage "normal build (build-test/)"
run_suite "$top/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "AddressSanitizer and UndefinedBehaviorSanitizer build (build-asan/)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPEN_SANITIZE=ON

stage "the pages in Chromium, Firefox ESR and WebKit"
"$top/tests/web/run.sh" 2>&1 | tee "$top/build-web.tests.log"
ran=$(sed -n 's/^ℹ pass \([0-9]*\)$/\1/p' "$top/build-web.tests.log")
passed=$((passed + ${ran:-0}))

seconds=${PEN_FUZZ_SECONDS:-60}
if [ "$seconds" -gt 0 ] && [ -x "$top/tests/fuzz/run.sh" ]; then
    stage "fuzzing the BMP reader for ${seconds} s"
    "$top/tests/fuzz/run.sh" "$seconds"
fi

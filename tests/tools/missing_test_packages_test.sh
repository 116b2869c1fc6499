#!/usr/bin/env bash
# Configuring the tests without GoogleTest fails, naming its Debian package (and only it: the
# rest is installed here) and what installs it, instead of building no tests.
#   tests/tools/missing_test_packages_test.sh SOURCE_FOLDER CMAKE WORK_FOLDER
set -euo pipefail
. "$(dirname "$0")/../../scripts/usage.sh"
top=$1
cmake=$2
work=$3
rm -rf "$work"
status=0
output=$("$cmake" -S "$top" -B "$work" -DBUILD_TESTING=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1) ||
    status=$?
rm -rf "$work"
# CMake folds its messages; one line makes them searchable.
flat=$(tr -s ' \n' ' ' <<<"$output")
fail() {
    echo "FAILED: $*; it printed:"$'\n'"$output" >&2
    exit 1
}
[ "$status" -ne 0 ] || fail "configuring succeeded"
grep -qF "which are missing: libgtest-dev As root, scripts/deps.sh test installs them" <<<"$flat" ||
    fail "no message naming libgtest-dev alone and scripts/deps.sh"
echo ok

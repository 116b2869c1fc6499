#!/usr/bin/env bash
# Builds the one program named (pen-plain unless named) in build/, without the tests, and starts
# it in the folder of its pictures, build/bin/. Installs the packages the build needs when run as
# root; otherwise it names them and stops.
#   scripts/run.sh [PROGRAM] [GLUT options]    PROGRAM: pen-plain, pen-rays, pen-jitter,
#                                              pen-cycle or pen-echo
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"

program=${1:-pen-plain}
[ $# -gt 0 ] && shift

pen_install_packages "${PEN_RUN_PACKAGES[@]}"
# Without the tests, which need more packages and a longer build; scripts/test.sh and the tier
# commands build them in build-test/.
build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
if ! cut -d' ' -f1 "$build/pen-programs.txt" | grep -qxF -e "$program"; then
    echo "Unknown program '$program': choose one of $(cut -d' ' -f1 "$build/pen-programs.txt" | xargs)." >&2
    exit 2
fi
pen_logged "building $program" "$build/build.log" \
    cmake --build "$build" -j"$(nproc)" --target "$program" pen-icons

if [ -z "${DISPLAY:-}" ]; then
    echo "There is no X display to open a window on (DISPLAY is not set)." >&2
    echo "Run this from a graphical session, or with ssh -X, or set DISPLAY to a running X server." >&2
    echo "The program is built: cd $build/bin && ./$program" >&2
    exit 1
fi
cd "$build/bin"
exec "./$program" "$@"

#!/usr/bin/env bash
# Remakes the README's pictures in docs/: builds the programs and the picture maker, which runs
# each program of the build full screen on its own private 800x600 X server (Xvfb with openbox),
# draws the same sample path through XTest and saves the screen; the PPMs become docs/NAME.png,
# plus docs/NAME-later.png for pen-jitter, pen-cycle and pen-echo, whose pictures move.
#   scripts/make_pictures.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
# The picture maker sits on the end-to-end harness; imagemagick turns its PPMs into PNGs.
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_TEST_PACKAGES[@]}" libxres-dev imagemagick

build="$top/build-pictures"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DPEN_E2E_TESTS=ON \
    >/dev/null
cmake --build "$build" -j"$(nproc)" --target pen-make-pictures >/dev/null
maker="$build/tools/pen-make-pictures"
if [ ! -x "$maker" ]; then
    echo "The picture maker was not built: it needs libXtst, libXRes, Xvfb and openbox." >&2
    exit 1
fi

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
"$maker" "$shots"
mkdir -p "$top/docs"
for ppm in "$shots"/*.ppm; do
    name=$(basename "$ppm" .ppm)
    # No time stamps or other metadata, so unchanged pictures give unchanged files.
    convert "$ppm" -strip "$top/docs/$name.png"
    echo "docs/$name.png"
done

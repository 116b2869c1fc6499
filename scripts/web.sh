#!/usr/bin/env bash
# Builds the programs for the browser into build-web/ and serves them, with an index page,
# on http://127.0.0.1:8000/ (PEN_WEB_PORT to change it). Installs what that needs (Emscripten
# and Node.js) when run as root; otherwise it names the packages and stops.
#   scripts/web.sh             build and serve
#   scripts/web.sh --build     build only (the tests do this)
#   PEN_WEB_BENCH=ON ...       with the benchmark pages (bench/web_bench.sh)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
case ${1:-} in
"" | --build) ;;
*)
    echo "Unknown option '$1': scripts/web.sh [--build] (scripts/web.sh --help says more)" >&2
    exit 2
    ;;
esac
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_WEB_BUILD_PACKAGES[@]}"

out="$top/build-web"
mkdir -p "$out"
jobs=$(($(nproc) < 6 ? $(nproc) : 6))
# Debian's emscripten optimises with a parser that its Node.js finds only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The pictures, and the menu icons the index page shows for a program without a picture in
# docs/, are drawn natively: a build tool cannot run under emcmake.
cmake -S "$top" -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
pen_logged "building the picture and icon makers" "$out/native.log" \
    cmake --build "$out/native" -j"$jobs" --target make-icons pen-menu-icons
emcmake cmake -S "$top" -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DPEN_WEB_SITE="$out/site" -DPEN_ICON_MAKER="$out/native/assets/make-icons" \
    -DPEN_MENU_ICONS="$out/native/menu-icons" \
    -DPEN_WEB_BENCH="${PEN_WEB_BENCH:-OFF}" \
    >"$out/configure.log" 2>&1 || {
    cat "$out/configure.log" >&2
    exit 1
}
pen_logged "building the pages" "$out/wasm.log" cmake --build "$out/wasm" -j"$jobs"
echo "Built $(cut -d" " -f1 "$out/wasm/pen-programs.txt" | xargs) into $out/site" >&2

[ "${1:-}" = "--build" ] && exit 0
exec node "$top/web/serve.mjs" "$out/site" "${PEN_WEB_PORT:-8000}"

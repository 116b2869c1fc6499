# Sourced by the bench scripts: builds the bench targets in Release and starts a private Xvfb.
#   pen_bench_build [ARG...]  configures and builds into $build (PEN_BENCH_BUILD, or build-bench):
#                           Release with the benchmarks on, and the tests off in a new folder;
#                           the arguments go to cmake
#   pen_start_xvfb WORKDIR  starts Xvfb on a display it picks itself, exports DISPLAY, and stops
#                           it when the script exits (together with removing WORKDIR)
# The screen is the size the scenes are laid out for (kSceneWidth x kSceneHeight in scene.h).

pen_bench_build() {
    build=${PEN_BENCH_BUILD:-$top/build-bench}
    local fresh=()
    [ -f "$build/CMakeCache.txt" ] || fresh=(-DBUILD_TESTING=OFF)
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPEN_BENCH=ON "${fresh[@]}" "$@" \
        >/dev/null
    cmake --build "$build" -j"$(nproc)" >/dev/null
}

pen_xvfb_pid=
pen_work_dir=
pen_bench_cleanup() {
    if [ -n "$pen_xvfb_pid" ]; then kill "$pen_xvfb_pid" 2>/dev/null || true; fi
    if [ -n "$pen_work_dir" ]; then rm -rf "$pen_work_dir"; fi
}

pen_start_xvfb() {
    pen_work_dir=$1
    trap pen_bench_cleanup EXIT
    # Detached and silent, or whatever waits on this script waits on Xvfb's output too; without
    # -noreset it would reset each time its last client leaves.
    setsid Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 3>"$pen_work_dir/display" \
        >/dev/null 2>&1 &
    pen_xvfb_pid=$!
    local display=
    for _ in $(seq 100); do
        display=$(head -n1 "$pen_work_dir/display" 2>/dev/null || true)
        [ -n "$display" ] && break
        sleep 0.1
    done
    if [ -z "$display" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$display"
}

# The folder both sides of the probe run in: where the build put the pictures, or an empty one.
pen_picture_dir() {
    if [ -f "$build/bin/white.bmp" ]; then echo "$build/bin"; else echo "$pen_work_dir"; fi
}

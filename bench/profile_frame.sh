#!/usr/bin/env bash
# Where a frame's time goes on Mesa's software renderer: runs one side of the probe under perf
# and splits the CPU samples into the program's own code, GL's front end on the program's thread
# (immediate-mode entry points, vertex pipeline, triangle setup and binning), the rasteriser's
# threads, the window system and the kernel.
#   bench/profile_frame.sh PROGRAM NODES [program|replay]
# Needs perf (linux-perf). PEN_BENCH_BUILD as for run_probe.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
. "$top/bench/bench_env.sh"
[ $# -ge 2 ] || { echo "usage: $0 PROGRAM NODES [program|replay]" >&2; exit 2; }
program=$1 nodes=$2 side=${3:-program}
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}" xvfb linux-perf
pen_bench_build
pen_start_xvfb "$(mktemp -d /tmp/pen-profile-XXXXXX)"
pictures=$(pen_picture_dir)
capture=$pen_work_dir/frame.calls
data=$pen_work_dir/perf.data
(cd "$pictures" && "$build/bench/$program-capture" --nodes "$nodes" --out "$capture")

# Recorded from start to end; the setup (reading the capture, building the path) is a small part
# of a run this long, and its functions are named in the listing below.
(cd "$pictures" && perf record -q -F 1999 -o "$data" \
    "$build/bench/$program-probe" --capture "$capture" --only "$side" --rounds 10 \
    --round-seconds 2 --verbose) 2>&1 | grep -v '^\[' | tail -n 3

# One line a sample: thread name, thread id, address, symbol (or [unknown]), (object). Code that
# llvmpipe compiles at run time appears under perf-PID.map.
perf script -i "$data" -F comm,tid,ip,sym,dso 2>/dev/null | awk -v probe="$program-probe" '
    {
        comm = $1
        dso = $NF; gsub(/[()]/, "", dso); n = split(dso, parts, "/"); dso = parts[n]
        sym = $4
        raster = comm ~ /^llvmpipe/
        if (raster && dso ~ /kernel/) {
            what = "rasteriser threads: kernel"
        } else if (raster && dso ~ /^perf-[0-9]+\.map$/) {
            what = "rasteriser threads: shaders compiled by llvmpipe"
        } else if (raster) {
            what = "rasteriser threads: llvmpipe"
        } else if (dso == probe && sym == "Replay") {
            what = "main thread: the replay loop"
        } else if (dso == probe && sym ~ /ReadCapture|AppendCall|StateDigest|FillPath/) {
            what = "main thread: the probe setting up"
        } else if (dso == probe) {
            what = "main thread: the program"
        } else if (dso ~ /^libc/ && sym ~ /^(__)?rand(om)?(_r)?$/) {
            what = "main thread: the program, in rand()"
        } else if (dso ~ /^libc/ && sym ~ /scanf|strto|getc/) {
            what = "main thread: the probe setting up"
        } else if (dso ~ /kernel/) {
            what = "main thread: kernel"
        } else if (dso ~ /^perf-[0-9]+\.map$/) {
            what = "main thread: GL front end, code compiled by llvmpipe (vertex fetch and shading)"
        } else if (dso ~ /^lib(X11|xcb|Xext|glut)/) {
            what = "main thread: window system and GLUT"
        } else {
            what = "main thread: GL front end (Mesa, with its libc and libm calls)"
        }
        count[what]++
        all++
        if (!raster) top[dso " " sym]++
    }
    END {
        print "CPU samples by where they fell (percent of all threads):"
        for (w in count) printf "  %6.2f%%  %s\n", 100 * count[w] / all, w | "sort -rn"
        close("sort -rn")
        print "Busiest functions on the main thread (percent of all threads):"
        for (t in top) printf "  %6.2f%%  %s\n", 100 * top[t] / all, t | "sort -rn | head -12"
    }'

#!/usr/bin/env bash
# The frame-rate probe: each program's frames per second beside the bare replay of the same GL
# calls, on Mesa's software renderer under a private Xvfb, and their ratio (program frame time
# over replay frame time; 1.05 means the program's own work adds 5 percent to a frame).
#   bench/run_probe.sh                      every program at 100 nodes and at its capacity
#   bench/run_probe.sh pen-rays:10000 pen-echo:1024 pen-plain   chosen programs and counts
# A program named without a count is run at 100 and at its capacity ("max").
# Environment: PEN_BENCH_BUILD (build folder, default build-bench), PEN_PROBE_ROUNDS (7),
# PEN_PROBE_ROUND_SECONDS (1, per round of both sides), PEN_PROBE_VERBOSE=1 for the rounds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}" xvfb

build=${PEN_BENCH_BUILD:-$top/build-bench}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPEN_BENCH=ON -DBUILD_TESTING=OFF \
    >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

work=$(mktemp -d /tmp/pen-probe-XXXXXX)
xpid=
cleanup() {
    if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# The screen the scenes are laid out for (kSceneWidth x kSceneHeight in bench/scene.h).
setsid Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do
    grep -q . "$work/display" 2>/dev/null && break
    sleep 0.1
done
display=$(head -n1 "$work/display")
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

# The programs read their pictures from the working folder; both sides run where the build
# put them, or in an empty folder when there are none.
pictures=$build/bin
[ -f "$pictures/white.bmp" ] || pictures=$work

cases=()
if [ $# -eq 0 ]; then
    for probe in "$build"/bench/*-probe; do
        cases+=("$(basename "$probe" -probe)")
    done
else
    cases=("$@")
fi

printf '%-10s %6s %12s %12s %7s\n' program nodes program_fps replay_fps ratio
shown_renderer=
for case in "${cases[@]}"; do
    program=${case%%:*}
    if [ "$program" = "$case" ]; then counts=(100 max); else counts=("${case#*:}"); fi
    [ -x "$build/bench/$program-probe" ] || { echo "no probe for $program" >&2; exit 1; }
    for nodes in "${counts[@]}"; do
        capture=$work/$program-$nodes.calls
        (cd "$pictures" && "$build/bench/$program-capture" --nodes "$nodes" --out "$capture")
        verbose=()
        [ "${PEN_PROBE_VERBOSE:-0}" = 1 ] && verbose=(--verbose)
        out=$(cd "$pictures" && "$build/bench/$program-probe" --capture "$capture" \
            --rounds "${PEN_PROBE_ROUNDS:-7}" --round-seconds "${PEN_PROBE_ROUND_SECONDS:-1}" \
            "${verbose[@]}")
        rm -f "$capture"
        if [ -z "$shown_renderer" ]; then
            shown_renderer=$(grep '^# renderer' <<<"$out" || true)
        fi
        grep -v '^#' <<<"$out" | while IFS=$'\t' read -r name count pfps rfps ratio; do
            printf '%-10s %6s %12s %12s %7s\n' "$name" "$count" "$pfps" "$rfps" "$ratio"
        done
    done
done
[ -n "$shown_renderer" ] && echo "$shown_renderer"

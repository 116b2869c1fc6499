#!/usr/bin/env bash
# The frame-rate probe: each program's frames per second beside the bare replay of the same GL
# calls, on Mesa's software renderer under a private Xvfb, and their ratio (program frame time
# over replay frame time; 1.05 means the program's own work adds 5 percent to a frame). The last
# column is the same ratio of the main thread's processor time alone, which a busy machine
# disturbs far less: the rasteriser's threads do the same work for both sides.
#   bench/run_probe.sh                      every program at 100 nodes and at its capacity
#   bench/run_probe.sh pen-rays:10000 pen-echo:1024 pen-plain   chosen programs and counts
# A program named without a count is run at 100 and at its capacity ("max").
# Environment: PEN_BENCH_BUILD (build folder, default build-bench), PEN_PROBE_ROUNDS (7),
# PEN_PROBE_ROUND_SECONDS (1, per round of both sides), PEN_PROBE_VERBOSE=1 for the rounds.
# The ratio is only as steady as the machine: run it with nothing else busy.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
. "$top/bench/bench_env.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}" xvfb
pen_bench_build
pen_start_xvfb "$(mktemp -d /tmp/pen-probe-XXXXXX)"
pictures=$(pen_picture_dir)

cases=()
if [ $# -eq 0 ]; then
    for probe in "$build"/bench/*-probe; do cases+=("$(basename "$probe" -probe)"); done
else
    cases=("$@")
fi
verbose=()
[ "${PEN_PROBE_VERBOSE:-0}" = 1 ] && verbose=(--verbose)

row='%-10s %6s %12s %12s %7s %11s\n'
printf "$row" program nodes program_fps replay_fps ratio main_ratio
renderer=
for case in "${cases[@]}"; do
    program=${case%%:*}
    if [ "$program" = "$case" ]; then counts=(100 max); else counts=("${case#*:}"); fi
    [ -x "$build/bench/$program-probe" ] || { echo "no probe for $program" >&2; exit 1; }
    for nodes in "${counts[@]}"; do
        capture=$pen_work_dir/$program-$nodes.calls
        (cd "$pictures" && "$build/bench/$program-capture" --nodes "$nodes" --out "$capture")
        out=$(cd "$pictures" && "$build/bench/$program-probe" --capture "$capture" \
            --rounds "${PEN_PROBE_ROUNDS:-7}" --round-seconds "${PEN_PROBE_ROUND_SECONDS:-1}" \
            "${verbose[@]}")
        rm -f "$capture"
        [ -n "$renderer" ] || renderer=$(grep '^# renderer' <<<"$out" || true)
        while IFS=$'\t' read -r name count pfps rfps ratio main; do
            printf "$row" "$name" "$count" "$pfps" "$rfps" "$ratio" "$main"
        done < <(grep -v '^#' <<<"$out")
    done
done
[ -z "$renderer" ] || echo "$renderer"

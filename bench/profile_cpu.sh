#!/usr/bin/env bash
# Where the CPU side of a frame goes: runs one side of NAME-cpu-ratio under perf, on the recording
# GL with its logging off, and lists the busiest functions. The GL entry points (glVertex3f and
# the rest, with the recorder's Log) are what the replay pays too; everything else in a frame's
# profile is the program's own work.
#   bench/profile_cpu.sh PROGRAM NODES [frame|replay]
# Needs perf (linux-perf). PEN_BENCH_BUILD as for run_cpu_ratio.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
. "$top/bench/bench_env.sh"
[ $# -ge 2 ] || { echo "usage: $0 PROGRAM NODES [frame|replay]" >&2; exit 2; }
program=$1 nodes=$2 side=${3:-frame}
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}"
pen_bench_build
work=$(mktemp -d /tmp/pen-profile-cpu-XXXXXX)
trap 'rm -rf "$work"' EXIT
# Long enough that building the scene and recording its calls are a small share of the samples.
perf record -q -F 4999 -o "$work/perf.data" "$build/bench/$program-cpu-ratio" --nodes "$nodes" \
    --only "$side" --rounds 20 --round-seconds 0.5 >/dev/null
perf report -i "$work/perf.data" --stdio -F overhead,sym 2>/dev/null | grep -v "^#" | grep -v "^$" |
    head -n 15

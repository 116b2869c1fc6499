#!/usr/bin/env bash
# The programs' own cost where GL calls are cheap: on the recording GL with its logging off, each
# program's frame beside a replay of exactly the calls it made (and the random draws it made),
# at 100 nodes and at capacity, and SampleCubic beside the running-sum loop. No X server needed.
#   bench/run_cpu_ratio.sh                  every program, then the sampling
#   bench/run_cpu_ratio.sh pen-echo ...     chosen programs, then the sampling
# Environment: PEN_BENCH_BUILD (build folder, default build-bench), PEN_RATIO_ROUNDS (7),
# PEN_RATIO_ROUND_SECONDS (0.5, per round of both sides).
# Ratios are only as steady as the machine: run it with nothing else busy.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
. "$top/bench/bench_env.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}"
pen_bench_build

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
    for ratio in "$build"/bench/*-cpu-ratio; do programs+=("$(basename "$ratio" -cpu-ratio)"); done
fi
row='%-10s %6s %12s %12s %7s %11s\n'
printf "$row" program nodes frame_us replay_us ratio rand_draws
for program in "${programs[@]}"; do
    "$build/bench/$program-cpu-ratio" --rounds "${PEN_RATIO_ROUNDS:-7}" \
        --round-seconds "${PEN_RATIO_ROUND_SECONDS:-0.5}" |
        while IFS=$'\t' read -r name nodes frame replay ratio draws; do
            printf "$row" "$name" "$nodes" "$frame" "$replay" "$ratio" "$draws"
        done
done
echo
"$build/bench/pen-sampling-bench"

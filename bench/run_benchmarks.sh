#!/usr/bin/env bash
# The Google Benchmark programs of every program, built in Release.
#   bench/run_benchmarks.sh                         all of them
#   bench/run_benchmarks.sh pen-echo --benchmark_filter=Frame
# Names choose programs; options go to each benchmark program unchanged.
# PEN_BENCH_BUILD chooses the build folder (default build-bench).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
. "$top/bench/bench_env.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}"

programs=()
options=()
for arg in "$@"; do
    case $arg in
        -*) options+=("$arg") ;;
        *) programs+=("$arg") ;;
    esac
done

pen_bench_build

if [ ${#programs[@]} -eq 0 ]; then
    for bench in "$build"/bench/*-bench; do programs+=("$(basename "$bench" -bench)"); done
fi
for program in "${programs[@]}"; do
    echo "== $program"
    "$build/bench/$program-bench" "${options[@]}"
done

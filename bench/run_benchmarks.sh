#!/usr/bin/env bash
# The Google Benchmark programs of every program, built in Release.
#   bench/run_benchmarks.sh                         all of them
#   bench/run_benchmarks.sh pen-echo -- --benchmark_filter=Frame
# Names before "--" choose programs; what follows goes to each benchmark program unchanged.
# PEN_BENCH_BUILD chooses the build folder (default build-bench).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}"

programs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    programs+=("$1")
    shift
done
[ $# -gt 0 ] && shift

build=${PEN_BENCH_BUILD:-$top/build-bench}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPEN_BENCH=ON -DBUILD_TESTING=OFF \
    >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

if [ ${#programs[@]} -eq 0 ]; then
    for bench in "$build"/bench/*-bench; do programs+=("$(basename "$bench" -bench)"); done
fi
for program in "${programs[@]}"; do
    echo "== $program"
    "$build/bench/$program-bench" "$@"
done

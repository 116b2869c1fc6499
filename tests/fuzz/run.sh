#!/bin/sh
# Fuzzes the BMP reader for SECONDS (default 60) and exits non-zero on any finding.
#
#   tests/fuzz/run.sh [SECONDS]
#
# Builds a clang build folder of its own (PEN_FUZZ_BUILD_DIR, default build-fuzz at the top of the
# source tree), writes the seed corpus, then runs libFuzzer. The corpus it grows is kept in the
# build folder for the next run; findings go to its findings/ folder, which is emptied first.
# PEN_FUZZ_JOBS=N runs N processes side by side (libFuzzer's fork mode).
set -eu
. "$(dirname "$0")/../../scripts/usage.sh"

seconds=${1:-60}
jobs=${PEN_FUZZ_JOBS:-1}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${PEN_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" -DPEN_FUZZ=ON >/dev/null
cmake --build "$build_dir" --target bmp-fuzz make-bmp-corpus -j "$(nproc)" >/dev/null

out=$build_dir/tests/fuzz
rm -rf "$out/seeds" "$out/findings"
mkdir -p "$out/seeds" "$out/corpus" "$out/findings"
"$out/make-bmp-corpus" "$out/seeds"

parallel=
if [ "$jobs" -gt 1 ]; then
    # Fork mode would otherwise carry on past out-of-memory and timeout findings.
    parallel="-fork=$jobs -ignore_ooms=0 -ignore_timeouts=0"
fi

status=0
# shellcheck disable=SC2086  # $parallel is a list of options
"$out/bmp-fuzz" $parallel \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -malloc_limit_mb=256 -rss_limit_mb=1024 \
    -artifact_prefix="$out/findings/" -print_final_stats=1 \
    "$out/corpus" "$out/seeds" >"$out/fuzz.log" 2>&1 || status=$?

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$out/findings")" ]; then
    tail -n 60 "$out/fuzz.log" >&2
    echo "bmp-fuzz: findings (exit status $status):" >&2
    ls -l "$out/findings" >&2
    exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/fuzz.log" | tail -n 1)
echo "bmp-fuzz: no findings in $seconds seconds (${runs:-?} executions; log in $out/fuzz.log)"

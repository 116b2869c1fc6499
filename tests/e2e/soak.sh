#!/usr/bin/env bash
# Soaks every program for a long time: the soak test (soak_e2e.cpp) in the AddressSanitizer and
# UndefinedBehaviorSanitizer build, one program after the other, each path filled to capacity,
# and a table of the figures at the end.
#   tests/e2e/soak.sh [MINUTES]      about MINUTES per program (default 5)
#   PEN_SOAK_SEED=N tests/e2e/soak.sh  a given seed; otherwise one from the clock, printed
#   PEN_SOAK_BUILD=DIR ...            the build folder (default build-soak)
# A failed run prints its seed and event count; PEN_SOAK_SEED and PEN_SOAK_EVENTS replay it.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${PEN_SOAK_BUILD:-$top/build-soak}
minutes=${1:-5}
seed=${PEN_SOAK_SEED:-$(date +%s)}
# Random events per minute of a run, from measured runs: the fill and the checkpoints take their
# share, and a full path slows the checkpoints down, so this is a round guess low enough that
# no program takes much more than its minutes.
events_per_minute=9000
events=$((minutes * events_per_minute))

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DPEN_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target pen-soak-e2e

log="$build/soak-$seed.log"
: >"$log"
echo "soak: seed $seed, $events random events per program, log in $log"
failed=0
for program in plain rays jitter cycle echo; do
    start=$(date +%s)
    if ! PEN_SOAK_SEED=$seed PEN_SOAK_EVENTS=$events PEN_SOAK_FILL=1 \
        "$build/tests/pen-soak-e2e" --gtest_filter="*/$program" >>"$log" 2>&1; then
        failed=1
        echo "pen-$program FAILED after $(($(date +%s) - start)) s; replay with:"
        echo "  PEN_SOAK_SEED=$seed PEN_SOAK_EVENTS=$events PEN_SOAK_FILL=1" \
            "$build/tests/pen-soak-e2e --gtest_filter='*/$program'"
    fi
done

echo
grep '^soak ' "$log" | sed 's/^soak //' | awk '
    BEGIN {
        printf "%-11s %8s %6s %8s %12s %12s %12s %12s\n", "program", "events", "fill",
               "minutes", "VmRSS start", "VmRSS end", "VmHWM start", "VmHWM end"
    }
    {
        for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
        sub(":", "", $1)
        printf "%-11s %8d %6d %8.1f %9d kB %9d kB %9d kB %9d kB\n", $1, f["events"], f["fill"],
               f["seconds"] / 60, f["rss_start_kb"], f["rss_end_kb"], f["hwm_start_kb"],
               f["hwm_end_kb"]
    }'
exit $failed

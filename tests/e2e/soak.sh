#!/usr/bin/env bash
# Soaks every program for a long time: the soak test (soak_e2e.cpp) in the AddressSanitizer and
# UndefinedBehaviorSanitizer build, one program after the other, and a table of the figures.
#   tests/e2e/soak.sh [MINUTES]        about MINUTES per program (default 5)
#   PEN_SOAK_SEED=N tests/e2e/soak.sh  a given seed; otherwise one from the clock, printed
#   PEN_SOAK_FILL=1 tests/e2e/soak.sh  pen-rays filled to capacity too (see below)
#   PEN_SOAK_SANITIZE=OFF ...          a normal build instead (build-soak-normal), whose memory
#                                      figures are the sharper ones
#   PEN_SOAK_BUILD=DIR ...             the build folder (default build-soak)
# A failed run prints how to replay it; its output is in the log.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/scripts/usage.sh"
sanitize=${PEN_SOAK_SANITIZE:-ON}
if [ "$sanitize" = ON ]; then
    build=${PEN_SOAK_BUILD:-$top/build-soak}
    type=Debug
else
    build=${PEN_SOAK_BUILD:-$top/build-soak-normal}
    type=RelWithDebInfo
fi
minutes=${1:-5}
seed=${PEN_SOAK_SEED:-$(date +%s)}

# Random events a minute in the sanitizer build on a busy machine (a long path slows every
# checkpoint down), so that a run takes about MINUTES per program there; a program missing here
# gets the slowest figure.
declare -A events_per_minute=([pen-plain]=10000 [pen-rays]=12000 [pen-jitter]=20000
    [pen-cycle]=21000 [pen-echo]=13000)
# Every program is filled to capacity except pen-rays (unless PEN_SOAK_FILL=1), whose rays from
# every point of a full path take seconds a frame here: it would spend its minutes waiting.
declare -A fill=([pen-rays]=${PEN_SOAK_FILL:-0})

mkdir -p "$build"
echo "soak: building $build"
if ! { cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE="$type" -DPEN_SANITIZE="$sanitize" &&
    cmake --build "$build" -j"$(nproc)" --target pen-soak-e2e; } >"$build/soak-build.log" 2>&1; then
    tail -40 "$build/soak-build.log"
    exit 1
fi

log="$build/soak-$seed.log"
: >"$log"
echo "soak: seed $seed, about $minutes minutes per program, log in $log"
failed=0
# Every program of the build, as the build lists them; the test case of pen-NAME is */NAME.
while read -r program capacity; do
    [ -n "$program" ] || continue
    case_name=${program#pen-}
    case_name=${case_name//[^[:alnum:]]/_}
    events=$((minutes * ${events_per_minute[$program]:-10000}))
    replay="PEN_SOAK_SEED=$seed PEN_SOAK_EVENTS=$events PEN_SOAK_FILL=${fill[$program]:-1}"
    start=$(date +%s)
    if ! env $replay "$build/tests/pen-soak-e2e" --gtest_filter="*/$case_name" \
        </dev/null >>"$log" 2>&1; then
        failed=1
        echo "$program ($capacity nodes) FAILED after $(($(date +%s) - start)) s; replay with:"
        echo "  $replay $build/tests/pen-soak-e2e --gtest_filter='*/$case_name'"
    fi
done <"$build/pen-programs.txt"

echo
grep '^soak ' "$log" | sed 's/^soak //' | awk '
    BEGIN {
        printf "%-11s %8s %8s %6s %8s %12s %12s %12s %12s\n", "program", "events", "random",
               "fill", "minutes", "VmRSS start", "VmRSS end", "VmHWM start", "VmHWM end"
    }
    {
        for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
        sub(":", "", $1)
        printf "%-11s %8d %8d %6d %8.1f %9d kB %9d kB %9d kB %9d kB\n", $1, f["events"],
               f["random"], f["fill"], f["seconds"] / 60, f["rss_start_kb"], f["rss_end_kb"],
               f["hwm_start_kb"], f["hwm_end_kb"]
    }'
exit $failed

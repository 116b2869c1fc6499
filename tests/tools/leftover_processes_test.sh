#!/usr/bin/env bash
# The leftover check (scripts/leftover_processes.sh) beside processes of this test's own: it fails
# naming the one that carries the run's tag among its other variables, names none whose variables
# only resemble it, and passes once the tagged one has gone.
#   tests/tools/leftover_processes_test.sh CHECK
set -euo pipefail
. "$(dirname "$0")/../../scripts/usage.sh"
check=$1
# A run of its own, told from every other on the machine, the suite's own run included.
tag="leftover-test-$$-$(date +%s%N)"
started=()
finish() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap finish EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Starts a process that sleeps with the given variables added to the environment, and waits until
# it is the sleep that holds them: until then it is this shell's copy, without them.
start() {
    local wanted=$1 pid
    env "$@" sleep 600 &
    pid=$!
    started+=("$pid")
    for _ in $(seq 1500); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "$wanted"; then
            last=$pid
            return
        fi
        sleep 0.02
    done
    fail "process $pid never held $wanted"
}

# What the check prints of the processes it found: their pids.
named() {
    sed -n 's/^ *\([0-9][0-9]*\) .*/\1/p' <<<"$1" | sort -n | tr '\n' ' '
}

# The tag between other variables, as every process of a run carries it.
start "PEN_SUITE_TAG=$tag" PEN_LEFTOVER_BEFORE=1 PEN_LEFTOVER_AFTER=2
tagged=$last
# Neither another run's tag that begins with this one nor this one's value under another name.
start "PEN_SUITE_TAG=${tag}0"
start "OTHER_PEN_SUITE_TAG=$tag"
start "PEN_SUITE_TAG_COPY=$tag"

status=0
output=$(PEN_SUITE_TAG=$tag "$check" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "with $tagged running the check exited $status:"$'\n'"$output"
[ "$(named "$output")" = "$tagged " ] ||
    fail "the check named '$(named "$output")', not '$tagged ':"$'\n'"$output"

kill "$tagged"
wait "$tagged" 2>/dev/null || true
status=0
output=$(PEN_SUITE_TAG=$tag "$check" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "with $tagged gone the check exited $status:"$'\n'"$output"
echo "ok"

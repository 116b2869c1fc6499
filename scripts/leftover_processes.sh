#!/usr/bin/env bash
# Fails, naming them, when processes of a test run are still running: those whose environment
# holds PEN_SUITE_TAG as this script got it (scripts/test.sh gives each run its own, and every
# process a test starts inherits it). Processes that are ending are given a few seconds.
#   PEN_SUITE_TAG=TAG scripts/leftover_processes.sh
set -uo pipefail
. "$(dirname "$0")/usage.sh"
tag="PEN_SUITE_TAG=${PEN_SUITE_TAG:?PEN_SUITE_TAG names the run}"

# Read with builtins only, so that no process of this script's own is among them.
marked() {
    local environ pid entry
    left=()
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" = "$$" ] && continue
        while IFS= read -r -d '' entry; do
            if [ "$entry" = "$tag" ]; then
                left+=("$pid")
                break
            fi
        done 2>/dev/null <"$environ"
    done
}

for _ in $(seq 50); do
    marked
    [ ${#left[@]} -eq 0 ] && exit 0
    sleep 0.2
done
echo "FAILED: processes of the test run are still running:" >&2
ps -o pid,ppid,etime,args -p "$(
    IFS=,
    echo "${left[*]}"
)" >&2 || true
exit 1

#!/usr/bin/env bash
# Soaks every program's page in every engine with seeded random input (soak.mjs says what it
# sends and what it checks), one after the other, a line of figures for each.
#   tests/web/soak.sh [SECONDS [SEED]]   SECONDS per program and engine (default 300); a seed
#                                        from the clock unless given, printed either way
#   PEN_WEB_ENGINES=chromium,webkit ...  in these engines only
#   PEN_SOAK_PROGRAMS=pen-plain,...      these programs only
#   PEN_SOAK_TRACE=1 ...                 every five-second sample, with the inputs sent so far
# tests/e2e/soak.sh soaks the desktop programs.
# The figures of a five-minute run are in docs/testing.md.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
. "$top/scripts/usage.sh"
. "$here/setup.sh"
cd "$here"
exec node soak.mjs "$@"

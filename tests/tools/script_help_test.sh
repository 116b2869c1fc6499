#!/usr/bin/env bash
# Every script one runs answers -h and --help with its usage and does nothing else: run from a
# copy of the source folder with the commands they would install, build or serve with replaced by
# stand-ins that note each start, it must exit 0, print its own name, start none of them and
# leave the copy as it was. The scripts are every executable in scripts/, the test scripts of
# tests/tools/, the benchmarks' run_, profile_ and web_ scripts and those below.
#   tests/tools/script_help_test.sh SOURCE_FOLDER LAUNCHER     LAUNCHER: the configured pen-launch
set -euo pipefail
. "$(dirname "$0")/../../scripts/usage.sh"
top=$1
launcher=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy=$work/source
mkdir -p "$copy/tests/fuzz" "$copy/tests/e2e" "$copy/tests/web" "$copy/packaging" "$copy/bench"
cp -a "$top/scripts" "$top/.ci" "$top/tests/tools" "$copy/"
mv "$copy/tools" "$copy/tests/"
cp -a "$top/tests/fuzz/run.sh" "$copy/tests/fuzz/"
cp -a "$top/tests/e2e/soak.sh" "$top/tests/e2e/package_test.sh" "$copy/tests/e2e/"
cp -a "$top/tests/web/run.sh" "$top/tests/web/soak.sh" "$copy/tests/web/"
cp -a "$top"/bench/run_*.sh "$top"/bench/profile_*.sh "$top"/bench/web_*.sh "$top/bench/bench_env.sh" "$copy/bench/"
cp "$launcher" "$copy/packaging/pen-launch"
# The build configures it as plain text; the install makes it executable.
chmod +x "$copy/packaging/pen-launch"
# Next to the scripts: the folder a build would appear in.
cp "$top/CMakeLists.txt" "$copy/"

stubs=$work/stubs
started=$work/started
mkdir -p "$stubs"
for command in apt-get apt dpkg-query cmake ctest cpack emcmake emcc node npm git clang-format \
    clang convert make Xvfb; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$command" "$started" >"$stubs/$command"
    chmod +x "$stubs/$command"
done

scripts=()
for script in "$copy"/scripts/*; do
    [ -x "$script" ] && scripts+=("scripts/${script##*/}")
done
scripts+=(.ci/run tests/fuzz/run.sh tests/e2e/soak.sh tests/e2e/package_test.sh tests/web/run.sh tests/web/soak.sh
    packaging/pen-launch)
for script in "$copy"/tests/tools/*.sh; do
    scripts+=("tests/tools/${script##*/}")
done
for script in "$copy"/bench/run_*.sh "$copy"/bench/profile_*.sh "$copy"/bench/web_*.sh; do
    scripts+=("bench/${script##*/}")
done

before=$(cd "$copy" && find . | sort)
failed=0
for script in "${scripts[@]}"; do
    name=${script#packaging/}
    for option in --help -h; do
        status=0
        output=$(cd "$work" && PATH="$stubs:$PATH" "$copy/$script" "$option" 2>&1) || status=$?
        problem=
        if [ "$status" -ne 0 ]; then
            problem="exited $status"
        elif ! grep -qF -- "$name" <<<"$output"; then
            problem="printed no usage naming $name"
        elif [ -s "$started" ]; then
            problem="started $(tr '\n' ';' <"$started")"
        elif [ "$(cd "$copy" && find . | sort)" != "$before" ]; then
            problem="changed the source folder: $(diff <(echo "$before") <(cd "$copy" && find . | sort) | tr '\n' ' ')"
        fi
        if [ -n "$problem" ]; then
            echo "FAILED: $script $option $problem; it printed:"$'\n'"$output" >&2
            failed=1
        fi
        rm -f "$started"
    done
done
[ "$failed" -eq 0 ] && echo "ok: ${scripts[*]}"
exit "$failed"

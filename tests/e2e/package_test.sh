#!/usr/bin/env bash
# The Debian package as a user gets it: made by scripts/package.sh (the same, byte for byte, when
# made again from a copy of the source elsewhere), checked by lintian and the desktop entry,
# metainfo and manual page checkers, installed with apt, every program started through its
# installed desktop entry (INSTALL_TEST with PEN_INSTALLED_PREFIX=/usr), and removed again
# whatever happened, leaving nothing of it behind.
#   tests/e2e/package_test.sh SOURCE_FOLDER WORK_FOLDER INSTALL_TEST
# Installing into /usr needs root; as anyone else the test is skipped (status 77).
set -euo pipefail
. "$(dirname "$0")/../../scripts/usage.sh"
top=$1
work=$2
install_test=$3
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing the package needs root"
    exit 77
fi
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$top/scripts/package.sh" "$work/build" >package.log 2>&1 || { cat package.log >&2; fail "scripts/package.sh"; }
deb=$(ls "$work"/pen-programs_*_*.deb)
echo "made $(basename "$deb")"

# The same source elsewhere, made from one of its subfolders into another build folder, at
# another time: the same package, byte for byte. Both take their time from the source's last
# commit (the copy is no checkout).
copy="$work/another/place/of/the/source"
mkdir -p "$copy"
if git -C "$top" rev-parse 2>/dev/null; then
    git -C "$top" ls-files -z --cached --others --exclude-standard | (cd "$top" && tar --null -T - -cf -) |
        tar -xf - -C "$copy"
    export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}
else
    cp -a "$top/." "$copy"
fi
(cd "$copy/packaging" && "$copy/scripts/package.sh" "$work/second-build") >second.log 2>&1 ||
    { cat second.log >&2; fail "scripts/package.sh from a copy of the source"; }
again=$(ls "$copy"/packaging/pen-programs_*_*.deb)
sha256sum "$deb" "$again"
cmp "$deb" "$again" || fail "the copy of the source made another package"

lintian --fail-on error,warning --display-info --allow-root "$deb" >lintian.log 2>&1 ||
    { cat lintian.log >&2; fail "lintian"; }
grep -E '^[EW]: ' lintian.log >&2 && fail "lintian reports errors or warnings"

dpkg-deb -x "$deb" contents
for entry in contents/usr/share/applications/*.desktop; do
    # No errors, no warnings and no hints: the validator prints nothing at all.
    report=$(desktop-file-validate "$entry" 2>&1) || true
    [ -z "$report" ] || fail "desktop-file-validate $entry: $report"
done
appstreamcli validate --no-net --pedantic contents/usr/share/metainfo/*.metainfo.xml >appstream.log 2>&1 ||
    { cat appstream.log >&2; fail "appstreamcli validate"; }
grep -qE '^[EW]: ' appstream.log && { cat appstream.log >&2; fail "appstreamcli reports errors or warnings"; }
for page in contents/usr/share/man/man1/*.1.gz; do
    report=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page"
    [ -z "$report" ] || fail "man --warnings $page: $report"
done

# One package test on the machine at a time: the package goes into the one /usr.
exec 9>/tmp/pen-package-test.lock
flock -w 900 9 || fail "another package test held the lock for 15 minutes"
if dpkg-query -W -f='${Status}' pen-programs 2>/dev/null | grep -q "ok installed"; then
    fail "pen-programs is already installed here; it is left alone"
fi
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' >files.txt
remove() {
    local status=$?
    apt-get remove --purge -y pen-programs >remove.log 2>&1 || { cat remove.log >&2; status=1; }
    if dpkg-query -W -f='${Status}' pen-programs 2>/dev/null | grep -q "installed"; then
        echo "FAILED: pen-programs is still installed" >&2
        status=1
    fi
    while read -r file; do
        if [ -e "$file" ]; then
            echo "FAILED: $file is left behind" >&2
            status=1
        fi
    done <files.txt
    for folder in /usr/share/pen-programs /usr/share/doc/pen-programs; do
        [ ! -e "$folder" ] || { echo "FAILED: $folder is left behind" >&2; status=1; }
    done
    exit $status
}
trap remove EXIT
DEBIAN_FRONTEND=noninteractive apt install -y "./$(basename "$deb")" >install.log 2>&1 ||
    { cat install.log >&2; fail "apt install"; }
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' pen-programs)"
PEN_INSTALLED_PREFIX=/usr "$install_test" --gtest_brief=1 || fail "the installed programs"

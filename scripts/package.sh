#!/usr/bin/env bash
# Makes the Debian package pen-programs_VERSION_ARCH.deb in the current folder: a release build
# under /usr with Debian's hardening flags (dpkg-buildflags), stripped, its Depends worked out
# from the libraries the programs link (dpkg-shlibdeps).
#   scripts/package.sh [BUILD_FOLDER]     default: build-deb in the source folder
#   PEN_JOBS=N ...                        N build jobs (default: one a processor)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_PACKAGE_PACKAGES[@]}"
build=${1:-$top/build-deb}

mkdir -p "$build"
build=$(cd "$build" && pwd)

# The same source gives the same package, byte for byte, wherever it lies and whenever it is
# built. The time in it is the source's: the last commit's, unless SOURCE_DATE_EPOCH says
# otherwise (outside a git checkout, the release date in CMakeLists.txt); CPack stamps every
# member with it.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if [ "$(git -C "$top" rev-parse --show-toplevel 2>/dev/null)" = "$top" ]; then
        SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct)
    else
        release=$(sed -n 's/^set(PEN_RELEASE_DATE \(.*\))$/\1/p' "$top/CMakeLists.txt")
        SOURCE_DATE_EPOCH=$(date -u -d "$release 12:00" +%s)
    fi
fi
export SOURCE_DATE_EPOCH

# CMake takes CFLAGS, CXXFLAGS and LDFLAGS from the environment when it first configures a
# folder, but not CPPFLAGS (the fortify level): that goes into the compile flags. Debian maps
# only the current folder out of the paths the binaries record (their debug information, and so
# their build ids); the source and the build folder are mapped here instead, from anywhere.
eval "$(DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath" \
    dpkg-buildflags --export=sh)"
maps="-ffile-prefix-map=$top=. -ffile-prefix-map=$build=build"
# -fno-ident: no .comment section naming the compiler, which Debian strips from binaries.
export CFLAGS="$CPPFLAGS $CFLAGS $maps -fno-ident" CXXFLAGS="$CPPFLAGS $CXXFLAGS $maps -fno-ident"
export LDFLAGS
rm -rf "$build"
# Build type None: the flags above are the whole optimisation and debug setting, as in Debian.
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF >"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 1; }
pen_logged building "$build.build.log" cmake --build "$build" -j"${PEN_JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB >>"$build.log" 2>&1) || { tail -n 40 "$build.log" >&2; exit 1; }
for deb in "$build"/package/*.deb; do
    cp "$deb" .
    echo "$(basename "$deb")"
done

#!/usr/bin/env bash
# Makes the Debian package pen-programs_VERSION_ARCH.deb in the current folder: a release build
# under /usr with Debian's hardening flags (dpkg-buildflags), stripped, its Depends worked out
# from the libraries the programs link (dpkg-shlibdeps).
#   scripts/package.sh [BUILD_FOLDER]     default: build-deb in the source folder
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
pen_install_packages "${PEN_RUN_PACKAGES[@]}" "${PEN_PACKAGE_PACKAGES[@]}"
build=${1:-$top/build-deb}

# CMake takes CFLAGS, CXXFLAGS and LDFLAGS from the environment when it first configures a
# folder, but not CPPFLAGS (the fortify level): that goes into the compile flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# -fno-ident: no .comment section naming the compiler, which Debian strips from binaries.
export CFLAGS="$CPPFLAGS $CFLAGS -fno-ident" CXXFLAGS="$CPPFLAGS $CXXFLAGS -fno-ident" LDFLAGS
rm -rf "$build"
# Build type None: the flags above are the whole optimisation and debug setting, as in Debian.
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF >"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 1; }
cmake --build "$build" -j"$(nproc)" >>"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 1; }
(cd "$build" && cpack -G DEB >>"$build.log" 2>&1) || { tail -n 40 "$build.log" >&2; exit 1; }
for deb in "$build"/package/*.deb; do
    cp "$deb" .
    echo "$(basename "$deb")"
done

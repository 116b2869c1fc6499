#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# As root it runs apt-get; otherwise it names the packages to install and fails.
set -euo pipefail

# What a build and a run need (libpng for the menu icons the build draws; Xft, found through
# pkg-config, and a font for the text of the "Error" box).
PEN_RUN_PACKAGES=(cmake g++ make freeglut3-dev libgl1-mesa-dev libgl1-mesa-dri libx11-dev libpng-dev
    pkg-config libxft-dev fonts-dejavu-core)
# Making the Debian package (scripts/package.sh): dpkg-shlibdeps and the file type checks it needs.
PEN_PACKAGE_PACKAGES=(dpkg-dev file)
# What the test suite adds: git and clang-format for the format check, GoogleTest, an X server
# and a window manager for the end-to-end tests, XTest to drive them, clang and its sanitizer
# runtimes for the fuzzer, and the package test's checkers (lintian, the desktop entry and
# metainfo validators, man).
PEN_TEST_PACKAGES=(git clang-format libgtest-dev libxtst-dev libxres-dev xvfb openbox clang
    libclang-rt-dev "${PEN_PACKAGE_PACKAGES[@]}" lintian desktop-file-utils appstream man-db)
# The window managers of common desktops the end-to-end matrix runs the programs under, most of
# them inside a private session bus.
PEN_TEST_PACKAGES+=(xfwm4 metacity mutter kwin-x11 fluxbox icewm i3-wm dbus-daemon)
# Real image tools whose BMP files the reader is checked on, and Pillow to compare it with.
PEN_TEST_PACKAGES+=(imagemagick graphicsmagick netpbm ffmpeg python3-pil)
# The browser build and its tests: the compiler (which needs Node.js), the three engines
# (Chromium; Firefox ESR; WebKitGTK's WebDriver, which brings its MiniBrowser, with Mesa's
# drivers for its WebGL), and an X server, for the engines that need a window, with XTest's key
# presser for the one test that presses a real key. The tests' own Node.js packages come through
# npm from tests/web/package-lock.json; npm comes with the installed Node.js or, where that has
# none, from Debian's package (tests/web/run.sh).
PEN_WEB_PACKAGES=(emscripten nodejs chromium firefox-esr webkit2gtk-driver libgl1-mesa-dri xvfb xdotool)
PEN_TEST_PACKAGES+=("${PEN_WEB_PACKAGES[@]}")
# The benchmarks.
PEN_BENCH_PACKAGES=(libbenchmark-dev linux-perf)

pen_install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing ${missing[*]}" >&2
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them with: sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}

#!/usr/bin/env bash
# The Debian packages that building, running and testing need, and the installing of those that
# are missing: as root through apt-get; otherwise it names them and fails. Sourced by the scripts,
# which also take pen_logged from here for their long builds. Run on its own, it does that for
# the groups named:
#   scripts/deps.sh GROUP...    GROUP: run (build and run the programs), web (build and serve the
#                               pages), package (the Debian package), test (the test suite, the
#                               browser tests included), bench (the benchmarks)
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
# Building and serving the pages (scripts/web.sh): the compiler, which needs Node.js, the server.
PEN_WEB_BUILD_PACKAGES=(emscripten nodejs)
# What the browser tests add: the three engines (Chromium; Firefox ESR; WebKitGTK's WebDriver,
# which brings its MiniBrowser, with Mesa's drivers for its WebGL), and an X server, for the
# engines that need a window, with XTest's key presser for the one test that presses a real key.
# The tests' own Node.js packages come through npm from tests/web/package-lock.json; npm comes
# with the installed Node.js or, where that has none, from Debian's package (tests/web/run.sh).
PEN_WEB_ENGINE_PACKAGES=(chromium firefox-esr webkit2gtk-driver libgl1-mesa-dri xvfb xdotool)
# The browser tests' whole set.
PEN_WEB_PACKAGES=("${PEN_WEB_BUILD_PACKAGES[@]}" "${PEN_WEB_ENGINE_PACKAGES[@]}")
PEN_TEST_PACKAGES+=("${PEN_WEB_PACKAGES[@]}")
# The browser tests' own: the site served by a real web server over HTTPS, with a certificate
# made for the test.
PEN_WEB_TEST_PACKAGES=(nginx openssl)
PEN_TEST_PACKAGES+=("${PEN_WEB_TEST_PACKAGES[@]}")
# The benchmarks (stress loads the machine for the pages' audit).
PEN_BENCH_PACKAGES=(libbenchmark-dev linux-perf stress)

# Runs a long command with its output kept in LOG, saying as it goes how far it has got rather
# than leaving minutes of silence: a line at each tenth of apt-get's work on the packages, or of
# the build as make counts it. If the command fails, the end of LOG follows.
#   pen_logged WHAT LOG COMMAND...
pen_logged() {
    local what=$1 log=$2
    shift 2
    local start=$SECONDS
    if "$@" 2>&1 | tee "$log" | pen_progress "$what" "$start"; then
        echo "  $what: done in $((SECONDS - start)) s" >&2
        return 0
    fi
    echo "  $what failed after $((SECONDS - start)) s; the end of $log:" >&2
    tail -n 40 "$log" >&2
    return 1
}

pen_progress() {
    local what=$1 start=$2 line total=0 count=0 percent next=10
    while IFS= read -r line; do
        percent=
        case $line in
        *' newly installed, '*)
            total=${line#*upgraded, }
            total=${total%% newly installed*}
            echo "  $what: $total packages to set up" >&2
            ;;
        # Each package is fetched, unpacked and set up: a third of its share at each.
        'Get:'* | 'Unpacking '* | 'Setting up '*)
            count=$((count + 1))
            [ "$total" -gt 0 ] && percent=$((count * 100 / (3 * total)))
            [ "${percent:-0}" -gt 100 ] && percent=100
            ;;
        '['*'%]'*)
            percent=${line#[}
            percent=${percent%%%]*}
            percent=${percent// /}
            ;;
        esac
        if [ -n "$percent" ] && [ "$percent" -ge "$next" ]; then
            echo "  $what: $percent% after $((SECONDS - start)) s" >&2
            next=$((percent / 10 * 10 + 10))
        fi
    done
}

pen_install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing ${missing[*]}, with what they need" >&2
        export DEBIAN_FRONTEND=noninteractive
        pen_logged "the package lists" "${TMPDIR:-/tmp}/pen-apt-update.log" apt-get update -q
        pen_logged "installing" "${TMPDIR:-/tmp}/pen-apt-install.log" \
            apt-get install -y -q --no-install-recommends "${missing[@]}"
    else
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Installing them needs root: run this again as root (it then installs them), or, as root:" >&2
        echo "  apt-get install ${missing[*]}" >&2
        return 1
    fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    . "$(dirname "$0")/usage.sh"
    [ $# -gt 0 ] || exec "$0" --help
    wanted=()
    for group in "$@"; do
        case $group in
        run) wanted+=("${PEN_RUN_PACKAGES[@]}") ;;
        web) wanted+=("${PEN_RUN_PACKAGES[@]}" "${PEN_WEB_BUILD_PACKAGES[@]}") ;;
        package) wanted+=("${PEN_RUN_PACKAGES[@]}" "${PEN_PACKAGE_PACKAGES[@]}") ;;
        test) wanted+=("${PEN_RUN_PACKAGES[@]}" "${PEN_TEST_PACKAGES[@]}") ;;
        bench) wanted+=("${PEN_RUN_PACKAGES[@]}" "${PEN_BENCH_PACKAGES[@]}") ;;
        *)
            echo "Unknown group '$group': choose run, web, package, test or bench." >&2
            exit 2
            ;;
        esac
    done
    pen_install_packages "${wanted[@]}"
fi

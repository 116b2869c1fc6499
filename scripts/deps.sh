#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# As root it runs apt-get; otherwise it names the packages to install and fails.
set -euo pipefail

# What a build and a run need.
PEN_RUN_PACKAGES=(cmake g++ make freeglut3-dev libgl1-mesa-dev libgl1-mesa-dri libx11-dev)
# What the test suite adds: GoogleTest, an X server and a window manager for the end-to-end
# tests, XTest to drive them, clang and its sanitizer runtimes for the fuzzer.
PEN_TEST_PACKAGES=(libgtest-dev libxtst-dev libxres-dev xvfb openbox clang libclang-rt-dev)
# The browser build and its tests: the compiler (which brings Node.js) and the browser; the
# tests' own Node.js packages come from tests/web/package-lock.json through npm, which Debian's
# Node.js brings along.
PEN_WEB_PACKAGES=(emscripten nodejs chromium)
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

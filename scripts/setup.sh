#!/usr/bin/env bash
# Installs, with apt-get, what this machine lacks for one of two commands:
#   scripts/setup.sh run    building and running the tool: the compiler, CMake and Ninja, and Qt 6
#                           for the window when a display is present (scripts/run.sh)
#   scripts/setup.sh test   all that and what the tests need: GoogleTest, Google Benchmark, clang
#                           for the fuzz targets, MinGW-w64, Wine and Xvfb for the Windows build,
#                           and the tools the scripts use (scripts/test.sh); the default
set -euo pipefail

run_packages=(cmake ninja-build g++)
# The Qt window, and Xlib, through which it sees the Escape key.
window_packages=(qt6-base-dev libx11-dev)
test_packages=(
    clang clang-format libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    g++-mingw-w64-x86-64-posix wine64 xvfb xdotool imagemagick x11-utils
    fonts-noto-cjk locales gawk hyperfine zip unzip
)

case "${1:-test}" in
run)
    packages=("${run_packages[@]}")
    [ -z "${DISPLAY:-}" ] || packages+=("${window_packages[@]}")
    ;;
test) packages=("${run_packages[@]}" "${window_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: scripts/setup.sh [run | test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "== installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

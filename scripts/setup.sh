#!/usr/bin/env bash
# Installs, with apt-get, what this machine lacks for one of two commands:
#   scripts/setup.sh run    building and running the tool: the compiler, CMake and Ninja, and Qt 6
#                           for the window when a display is present (scripts/run.sh)
#   scripts/setup.sh test   all that and what the tests need: GoogleTest, Google Benchmark, clang
#                           for the fuzz targets, MinGW-w64, Wine and Xvfb for the Windows build,
#                           and the tools the scripts use, and the Japanese locale Wine runs in
#                           (scripts/test.sh); the default
# The test scripts call it each; scripts/test.sh runs it once and sets K802_SETUP_DONE=test, which
# makes the calls of the scripts it runs return at once.
set -euo pipefail

case "${K802_SETUP_DONE:-}" in
test) exit 0 ;;
run) [ "${1:-test}" = run ] && exit 0 ;;
esac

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

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "== installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

# Without a Japanese locale Wine falls back to code page 1252 and draws boxes for Japanese text.
if [ "${1:-test}" = test ] && ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "== generating the ja_JP.UTF-8 locale"
    "${sudo_cmd[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'ja_JP.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null
fi

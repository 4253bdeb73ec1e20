# Sourced by the scripts that test the Windows build (test-windows-release.sh,
# test-windows-drive.sh) and by dist.sh: where the build, Wine and the version are, and the Wine
# prefix they share. Sets `root` to the repository and `build` to the mingw build folder.
#
# Wine runs in a Japanese locale: the ANSI code page is then 932, as on a Japanese Windows, and the
# Japanese captions render with a CJK font instead of boxes. The prefix, build/mingw/wine-prefix, is
# the one `ctest --preset mingw` runs the unit tests in (CMakePresets.json names the same folder and
# environment); it is made when missing and kept, and scripts/test.sh starts each run without one.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/mingw

# The project's version as CMake read it from project() into the mingw build: the one number the
# zip's name, the executables' version information and k802-batch --version carry.
project_version() {
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null)
    [ -n "$version" ] || { echo "FAIL: no project version in $build/CMakeCache.txt" >&2; return 1; }
    echo "$version"
}

# Debian's wine64 package keeps its loader and server out of PATH.
find_tool() {
    local name
    for name in "$@"; do
        if command -v "$name" >/dev/null 2>&1; then
            command -v "$name"
            return 0
        fi
        [ -x "/usr/lib/wine/$name" ] && { echo "/usr/lib/wine/$name"; return 0; }
    done
    echo "FAIL: none of $* found (install wine64)" >&2
    return 1
}

wine_setup() {
    wine=$(find_tool wine64 wine)
    wineserver=$(find_tool wineserver wineserver64)
    export WINEPREFIX=$build/wine-prefix WINEARCH=win64 WINEDEBUG=-all
    export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
    wineboot_pid=
    wine_end_session # a server left over from an interrupted run
}

# Ends every process of the prefix and waits for its server to be gone: `wineserver -k` returns
# before it is, and once a k802.bat started right after it had cmd report k802.exe, there in its
# folder, as no command (exit code 9009).
wine_end_session() {
    "$wineserver" -k >/dev/null 2>&1 || true
    "$wineserver" -w >/dev/null 2>&1 || true
}

# Starts making the prefix in the background, unless a whole one is there: it takes a while, and
# is best made while something builds. No display, and no Mono or Gecko, so that nothing asks
# anything.
wine_prefix_start() {
    [ -e "$WINEPREFIX/.k802-ready" ] && return 0
    rm -rf "$WINEPREFIX"
    mkdir -p "$build"
    echo "== wine prefix (in the background)"
    (unset DISPLAY && WINEDLLOVERRIDES='mscoree=;mshtml=' "$wine" wineboot -i >"$build/wineboot.log" 2>&1) &
    wineboot_pid=$!
}

# Waits for the prefix started above and checks its code page; `fail` is the caller's.
wine_prefix_wait() {
    if [ -n "$wineboot_pid" ]; then
        echo "== waiting for the wine prefix"
        if ! wait "$wineboot_pid"; then
            cat "$build/wineboot.log" >&2
            echo "FAIL: wineboot could not create the prefix $WINEPREFIX" >&2
            exit 1
        fi
        wineboot_pid=
        "$wineserver" -w
        touch "$WINEPREFIX/.k802-ready"
    fi
    if grep -q '^"ACP"="932"' "$WINEPREFIX/system.reg"; then
        pass "wine prefix: ANSI code page 932"
    else
        fail "wine prefix: the ANSI code page is $(sed -n 's/^"ACP"=//p' "$WINEPREFIX/system.reg"), not 932"
    fi
}

# Ends what the Wine setup started: a prefix half made is removed, so that the next run makes it
# again.
wine_stop() {
    if [ -n "$wineboot_pid" ]; then
        kill "$wineboot_pid" 2>/dev/null
        wine_end_session
        rm -rf "$WINEPREFIX"
    fi
    wine_end_session
}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# Z: is the Unix root in every Wine prefix.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

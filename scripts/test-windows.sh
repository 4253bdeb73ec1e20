#!/usr/bin/env bash
# The Windows build, tested on Linux. Cross-builds the mingw preset, checks the executables (system
# DLLs only, version information, manifest), runs the cross-built unit tests under Wine, packs the
# release with scripts/dist.sh, then unpacks it into scratch folders and runs it as the host does:
# `cmd /c k802.bat` beside a JWC_TEMP.TXT, the window driven under Xvfb with xdotool. What it writes
# is compared with what the Linux k802-batch writes for the same input and choices.
#
# Wine runs in a Japanese locale: the ANSI code page is then 932, as on a Japanese Windows, and the
# Japanese captions render with a CJK font instead of boxes. One Wine prefix, under build/mingw,
# serves the whole run; it is made afresh each run and removed at its end.
#
# Artifacts: build/mingw/artifacts/k802-window.png (the window as shown), k802-message.png (the
# message for OK with nothing chosen), k802-off-screen.png (the screen after a start from a
# k802.dat that places the window off screen). Scratch folders and logs stay in build/mingw/wine-test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS

scripts/setup.sh test

# Without a Japanese locale Wine falls back to code page 1252 and draws boxes for Japanese text.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "== generating the ja_JP.UTF-8 locale"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'ja_JP.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null
fi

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
    exit 1
}
wine=$(find_tool wine64 wine)
wineserver=$(find_tool wineserver wineserver64)

build=$root/build/mingw
artifacts=$build/artifacts
work=$build/wine-test
exe=$build/app/win32/k802.exe
batch_exe=$build/app/batch/k802-batch.exe
release=$work/release
native_build=$root/build/win32-reference
batch=$native_build/app/batch/k802-batch
fixture=$root/tests/fixtures/window-selection-cp932.txt
title='k802－点→円変換'

export WINEPREFIX=$build/wine-prefix WINEARCH=win64 WINEDEBUG=-all
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

xvfb_pid=
wineboot_pid=
cleanup() {
    set +e # whatever is left to stop, and whether or not it still runs: the run's result stands
    [ -n "$wineboot_pid" ] && kill "$wineboot_pid" 2>/dev/null
    "$wineserver" -k >/dev/null 2>&1
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

"$wineserver" -k >/dev/null 2>&1 || true # a server left over from an interrupted run
rm -rf "$WINEPREFIX" "$work" "$artifacts"
mkdir -p "$work" "$artifacts"

# The prefix takes a while to create: it is made while the executables build. No display, and no
# Mono or Gecko, so that nothing asks anything.
echo "== wine prefix (in the background)"
(unset DISPLAY && WINEDLLOVERRIDES='mscoree=;mshtml=' "$wine" wineboot -i >"$work/wineboot.log" 2>&1) &
wineboot_pid=$!

echo "== mingw: configure, build"
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j 2
# The one version number, as CMake read it from project().
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "FAIL: no project version in $build/CMakeCache.txt" >&2; exit 1; }

echo "== the Linux k802-batch, the reference for the command files"
cmake -S . -B "$native_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DK802_TESTS=OFF \
    -DK802_BENCH=OFF -DK802_QT=OFF -DK802_FUZZ=OFF >/dev/null
cmake --build "$native_build" --target k802-batch -j 2 >/dev/null

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

echo "== executables"
for f in "$exe" "$batch_exe"; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
    foreign=$(grep -vxE 'kernel32\.dll|user32\.dll|gdi32\.dll|comctl32\.dll|imm32\.dll|msvcrt\.dll|advapi32\.dll|shell32\.dll' <<<"$dlls" || true)
    if [ -n "$foreign" ]; then
        fail "$(basename "$f") needs DLLs that Windows does not ship: $(tr '\n' ' ' <<<"$foreign")"
    else
        pass "$(basename "$f"): $(stat -c %s "$f") bytes; DLLs: $(tr '\n' ' ' <<<"$dlls")"
    fi
done
# The version block of each executable: the project's version in the fixed part (file and product
# version, each as two words major.minor and patch.tweak) and in the UTF-16 strings as written in
# VersionInfo.rci (a wrong code page in the resource compiler would garble the description), its
# own file name; the manifest with the same version. k802.exe's manifest also asks for the common
# controls 6.
for f in "$exe" "$batch_exe"; do
    name=$(basename "$f")
    if perl -e '
        use utf8;
        local $/;
        my ($file, $version, $name) = @ARGV;
        open my $f, "<:raw", $file or exit 2;
        my $d = <$f>;
        for my $t ("選択した点・点マーカデータを円に変換します", "ProductName", "InternalName", "k802", $version, $name) {
            exit 1 if index($d, pack("v*", unpack("U*", $t))) < 0;
        }
        my @n = (split(/\./, $version), 0, 0, 0, 0)[0 .. 3];
        my @words = ($n[0] << 16 | $n[1], $n[2] << 16 | $n[3]);
        exit 1 if index($d, pack("V*", 0xFEEF04BD, 0x00010000, @words, @words)) < 0;
        exit 1 if index($d, "version=\"" . join(".", @n) . "\"") < 0 || index($d, "asInvoker") < 0;
        exit 1 if $name eq "k802.exe" && index($d, "Microsoft.Windows.Common-Controls") < 0;
    ' "$f" "$version" "$name"; then
        pass "$name: version information $version with its Japanese description; manifest $version"
    else
        fail "$name: version information $version or manifest missing or garbled"
    fi
done

echo "== waiting for the wine prefix"
if ! wait "$wineboot_pid"; then
    cat "$work/wineboot.log" >&2
    echo "FAIL: wineboot could not create the prefix $WINEPREFIX" >&2
    exit 1
fi
wineboot_pid=
"$wineserver" -w
if grep -q '^"ACP"="932"' "$WINEPREFIX/system.reg"; then
    pass "wine prefix: ANSI code page 932"
else
    fail "wine prefix: the ANSI code page is $(sed -n 's/^"ACP"=//p' "$WINEPREFIX/system.reg"), not 932"
fi

# Z: is the Unix root in every Wine prefix.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The display comes before the first Wine program: Wine's desktop process, started with the
# first program, serves the whole prefix with the display it found then.
echo "== Xvfb"
# Xvfb picks a free display itself and names it on the descriptor given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.2
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
xdpyinfo >/dev/null 2>&1 || { echo "FAIL: no X display on $DISPLAY" >&2; exit 1; }

echo "== unit tests under wine"
mapfile -t tests < <(find "$build/tests" -name 'test_*.exe' | sort)
[ "${#tests[@]}" -gt 0 ] || fail "no unit test executables were built"
for t in "${tests[@]}"; do
    name=$(basename "$t" .exe)
    log=$work/$name.log
    # The fixtures are named by Unix paths, which Wine resolves on Z:, the current drive here.
    if (cd "$work" && timeout 300 "$wine" "$t" >"$log" 2>&1); then
        pass "$name: $(grep -E '^\[  PASSED  \]' "$log" | tail -1)$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\},.*/, \1 skipped/p' "$log")"
    else
        grep -E '^\[  FAILED  \]|Failure|error:' "$log" >&2 || tail -20 "$log" >&2
        fail "$name under wine (log: $log)"
    fi
    # A test that skips because the code page is not 932 did not test what it is here for.
    if grep -B2 -A2 '^\[  SKIPPED \]' "$log" | grep -qi 'code page'; then
        fail "$name: tests skipped for want of code page 932"
    fi
done

echo "== the release: scripts/dist.sh"
zip_file=$root/dist/k802-$version-win64.zip
if ! scripts/dist.sh >"$work/dist.log" 2>&1; then
    cat "$work/dist.log" >&2
    echo "FAIL: scripts/dist.sh" >&2
    exit 1
fi
listing=$(unzip -Z1 "$zip_file" | LC_ALL=C sort | tr '\n' ' ')
wanted=$(printf "k802-$version/%s\n" "" k802.exe k802-batch.exe k802.bat readme.txt | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "$wanted" ] && pass "$(basename "$zip_file"): $listing" ||
    fail "$(basename "$zip_file") holds $listing, not $wanted"
(cd "$(dirname "$zip_file")" && sha256sum --quiet -c "$(basename "$zip_file").sha256") &&
    pass "$(basename "$zip_file").sha256: sha256sum -c agrees" ||
    fail "$(basename "$zip_file").sha256 does not check"
mkdir -p "$release"
unzip -q -j "$zip_file" -d "$release"
# The release's executables, stripped by dist.sh, still carry their resources: a version block
# (type 16) and a manifest (type 24), as objdump lists the resource directory.
for f in "$release"/k802.exe "$release"/k802-batch.exe; do
    types=$(x86_64-w64-mingw32-objdump -p "$f" | sed -n '/The .rsrc Resource Directory/,/Resources start/p' |
        sed -n 's/^[0-9a-f]*   Entry: ID: 0x0000\(1[08]\),.*/\1/p' | sort | tr '\n' ' ')
    [ "$types" = "10 18 " ] && pass "release $(basename "$f"): version and manifest resources (objdump -p)" ||
        fail "release $(basename "$f"): resource types $types, not a version (10) and a manifest (18)"
done
printed=$("$wine" "$release/k802-batch.exe" --version 2>/dev/null | tr -d '\r')
[ "$printed" = "k802-batch $version" ] && pass "k802-batch.exe --version: $printed" ||
    fail "k802-batch.exe --version prints \"$printed\", not \"k802-batch $version\""
# The readme quotes the help, two blanks in; blank lines stay empty.
help=$("$wine" "$release/k802-batch.exe" --help 2>/dev/null | tr -d '\r' | sed 's/^./  &/')
readme=$(tr -d '\r' <"$release/readme.txt")
[ -n "$help" ] && [[ $readme == *"$help"* ]] && pass "readme.txt quotes k802-batch.exe --help" ||
    fail "readme.txt does not quote k802-batch.exe --help as the program prints it"

echo "== the release under Xvfb, started through k802.bat"
# Whether X window $1 is mapped and viewable.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Waits up to $2 seconds for a viewable window with the application's title, other than the ids in
# $1 (the main window, while waiting for the message box); prints its id.
wait_window() {
    local except=$1 limit=$2 id
    for _ in $(seq $((limit * 5))); do
        for id in $(xdotool search --name "^${title}\$" 2>/dev/null); do
            if ! grep -qw -- "$id" <<<"$except" && viewable "$id"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}

# Waits up to $2 seconds for window $1 to disappear.
wait_gone() {
    for _ in $(seq $(($2 * 5))); do
        viewable "$1" || return 0
        sleep 0.2
    done
    return 1
}

app_pid=
id=
# Starts the release in folder $1 as the host does, through k802.bat in its folder (the REM lines
# are comments to cmd.exe, which then waits for k802.exe), and waits for the window, whose id it
# leaves in $id. Not to be called in $(...): the command substitution would wait for the tool.
start_app() {
    local dir=$1
    rm -f "$dir/exit-code"
    (cd "$dir" && "$wine" cmd /c k802.bat >"$dir/wine.log" 2>&1 </dev/null; echo $? >"$dir/exit-code") >/dev/null 2>&1 &
    app_pid=$!
    if ! id=$(wait_window "" 40); then
        stop_app
        return 1
    fi
    sleep 0.5 # the window is mapped; let it take the keyboard
}

# Ends the tool started last, whatever it is doing (every process of this run's Wine prefix).
stop_app() {
    "$wineserver" -k >/dev/null 2>&1 || true
    wait "$app_pid" 2>/dev/null || true
}

# Waits up to 30 s for the tool started last to end; succeeds when its exit code was 0. A tool
# that does not end is killed, so that the next case starts clean.
wait_exit() {
    local dir=$1
    for _ in $(seq 150); do
        if [ -s "$dir/exit-code" ]; then
            wait "$app_pid" 2>/dev/null || true
            # Each case gets a fresh Wine session: Wine keeps the key state per session, and a key
            # released after its window has gone (Alt, after Alt+F4) would stay down in the next.
            "$wineserver" -k >/dev/null 2>&1 || true
            [ "$(cat "$dir/exit-code")" = 0 ]
            return
        fi
        sleep 0.2
    done
    stop_app
    return 1
}

running() { [ ! -s "$1/exit-code" ]; }

key() {
    local id=$1
    shift
    xdotool key --window "$id" --delay 100 "$@" 2>/dev/null
    sleep 0.3
}

# A scratch folder holding the release's files, the fixture as JWC_TEMP.TXT and, given seven
# values, a settings file k802.dat (as an earlier run writes it); prints its path.
scratch() {
    local dir=$work/$1
    shift
    mkdir -p "$dir"
    cp "$release"/* "$dir/"
    cp "$fixture" "$dir/JWC_TEMP.TXT"
    [ $# -eq 0 ] || settings "$@" >"$dir/k802.dat"
    echo "$dir"
}

expected=
# The command file the Linux k802-batch writes for the fixture with the options given, in folder
# $1; its path is left in $expected.
reference() {
    local dir=$work/$1
    shift
    mkdir -p "$dir"
    cp "$fixture" "$dir/JWC_TEMP.TXT"
    expected=$dir/JWC_TEMP.TXT
    "$batch" "$@" "$dir" >"$dir/batch.log" 2>&1 || fail "k802-batch $* failed: $(cat "$dir/batch.log")"
}

# A settings file: the UTF-8 signature, then seven lines ended by CR LF.
settings() {
    printf '\xef\xbb\xbf'
    printf '%s\r\n' "$@"
}

# Compares file $2 with file $1 byte for byte; $3 names the check.
same() {
    if cmp -s "$1" "$2"; then
        pass "$3"
    else
        fail "$3: $2 differs from $1"
        diff <(od -An -c "$1") <(od -An -c "$2") | head -10 >&2 || true
    fi
}

# The client area of window $1 is 455 x 238 and stands just inside a frame whose outer edge is at
# ($2, $3). There is no window manager: X shows the client area alone, inside Wine's undrawn frame.
check_position() {
    local id=$1 left=$2 top=$3 name=$4 geometry x y w h
    geometry=$(xwininfo -id "$id")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
    w=$(sed -n 's/^ *Width: *//p' <<<"$geometry")
    h=$(sed -n 's/^ *Height: *//p' <<<"$geometry")
    if [ "$w" = 455 ] && [ "$h" = 238 ] && ((x - left >= 0 && x - left <= 8 && y - top >= 0 && y - top <= 40)); then
        pass "$name: client area 455 x 238 at ($x, $y), frame at ($left, $top)"
    else
        fail "$name: client area ${w} x $h at ($x, $y), expected 455 x 238 just inside ($left, $top)"
    fi
}

# Colour of pixel ($2, $3) of image $1 as "r,g,b".
pixel() { convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:; }

# 1. Enter: converts with the remembered choices, exactly as k802-batch does; the settings file
# then holds the signature and the seven lines with the window's position.
dir=$(scratch enter 120 90 1 1 5 -1 0.75)
if start_app "$dir"; then
    check_position "$id" 120 90 "window placed from k802.dat"
    shot=$artifacts/k802-window.png
    import -window "$id" "$shot"
    form=$(pixel "$shot" 3 60) memo=$(pixel "$shot" 276 172)
    [ "$form" = 192,220,192 ] && [ "$memo" = 187,235,244 ] &&
        pass "screenshot $shot: window and memo colours" ||
        fail "screenshot $shot: window colour $form (192,220,192 expected), memo $memo (187,235,244 expected)"
    key "$id" Return
    if wait_exit "$dir"; then
        reference enter-reference --points --markers --line-type 5 --radius 0.75
        same "$expected" "$dir/JWC_TEMP.TXT" "Enter: JWC_TEMP.TXT as k802-batch writes it"
        settings 120 90 1 1 5 -1 0.75 >"$dir/k802.expected"
        same "$dir/k802.expected" "$dir/k802.dat" "Enter: k802.dat with the window's position"
        # The Windows k802-batch, once: the same command file as on Linux.
        mkdir -p "$work/enter-batch-exe" && cp "$fixture" "$work/enter-batch-exe/JWC_TEMP.TXT"
        if (cd "$work" && "$wine" "$release/k802-batch.exe" --points --markers --line-type 5 --radius 0.75 \
            "$(winpath "$work/enter-batch-exe")" >"$work/enter-batch-exe/batch.log" 2>&1); then
            same "$expected" "$work/enter-batch-exe/JWC_TEMP.TXT" "k802-batch.exe under wine: the same command file"
        else
            fail "k802-batch.exe under wine failed: $(cat "$work/enter-batch-exe/batch.log")"
        fi
    else
        fail "Enter: k802.bat did not end with exit code 0"
    fi
else
    fail "Enter: no window titled $title within 40 s"
fi

# 1b. A position no monitor shows, as k802.dat holds it after a monitor was removed or a hand edit:
# the window opens on the nearest work area (here the whole 1024 x 768 screen, as there is no task
# bar), at its top left corner, wholly visible. Escape then leaves k802.dat as it was.
dir=$(scratch off-screen -5000 -5000 1 1 5 -1 0.75)
cp "$dir/k802.dat" "$dir/k802.before"
if start_app "$dir"; then
    check_position "$id" 0 0 "k802.dat at (-5000, -5000): window moved onto the screen"
    geometry=$(xdotool getwindowgeometry "$id" 2>/dev/null)
    read -r gx gy < <(sed -n 's/^ *Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p' <<<"$geometry")
    read -r gw gh < <(sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p' <<<"$geometry")
    if [ -n "$gx" ] && ((gx >= 0 && gy >= 0 && gx + gw <= 1024 && gy + gh <= 768)); then
        pass "k802.dat at (-5000, -5000): xdotool sees ${gw} x $gh at ($gx, $gy), inside the 1024 x 768 screen"
    else
        fail "k802.dat at (-5000, -5000): xdotool sees ${gw:-?} x ${gh:-?} at (${gx:-?}, ${gy:-?}), not inside the screen"
    fi
    import -window root "$artifacts/k802-off-screen.png"
    key "$id" Escape
    if wait_exit "$dir"; then
        same "$dir/k802.before" "$dir/k802.dat" "off screen, Escape: k802.dat unchanged"
    else
        fail "off screen: k802.bat did not end with exit code 0"
    fi
else
    import -window root "$artifacts/k802-off-screen.png"
    fail "off screen: no window titled $title within 40 s (screen: $artifacts/k802-off-screen.png)"
fi

# 2. Escape, Alt+F4 and the Cancel button's accelerator: neither file is touched.
for way in Escape alt+F4 alt+n; do
    dir=$(scratch "cancel-${way/+/-}" 120 90 1 1 5 -1 0.75)
    cp "$dir/JWC_TEMP.TXT" "$dir/JWC_TEMP.before"
    cp "$dir/k802.dat" "$dir/k802.before"
    if start_app "$dir"; then
        key "$id" "$way"
        if wait_exit "$dir"; then
            same "$dir/JWC_TEMP.before" "$dir/JWC_TEMP.TXT" "$way: JWC_TEMP.TXT unchanged"
            same "$dir/k802.before" "$dir/k802.dat" "$way: k802.dat unchanged"
        else
            fail "$way: k802.bat did not end with exit code 0"
        fi
    else
        fail "$way: no window titled $title within 40 s"
    fi
done

# 3. No settings file. Both boxes cleared from the keyboard: Tab twice to the line-type list,
# Alt+E back to CheckBox1, Space, Tab, Space; then Enter: the message, and the window stays.
# Dismissed, the focus is back on CheckBox1: checked, Enter converts the points only, with the
# defaults.
dir=$(scratch nothing-chosen)
if start_app "$dir"; then
    check_position "$id" 50 50 "window at the default position"
    key "$id" Tab Tab alt+e space Tab space Return
    if message=$(wait_window "$id" 15); then
        pass "Enter with nothing chosen: the message box"
        import -window root -crop 1024x768+0+0 +repage "$artifacts/k802-message.png"
        # A choice to correct shows the warning icon, Wine's orange triangle: an error's red
        # circle or the information's blue one has no orange pixels.
        import -window "$message" "$work/message-box.png"
        orange=$(convert "$work/message-box.png" -fx '(r>0.8 && g>0.35 && g<0.75 && b<0.3)' \
            -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0)
        ((orange >= 100)) && pass "the message box has the warning icon ($orange orange pixels)" ||
            fail "the message box shows no warning icon ($orange orange pixels; $work/message-box.png)"
        running "$dir" && viewable "$id" && pass "the window stays with the message" ||
            fail "the window closed with the message"
        key "$message" Return
        wait_gone "$message" 10 || fail "the message box did not go away on Enter"
        running "$dir" || fail "the tool ended when the message was dismissed"
        sleep 0.3
        key "$id" space Return
        if wait_exit "$dir"; then
            reference nothing-chosen-reference --points --no-markers --line-type 0 --radius 0.2
            same "$expected" "$dir/JWC_TEMP.TXT" "points only: JWC_TEMP.TXT as k802-batch writes it"
            settings 50 50 1 0 0 -1 0.2 >"$dir/k802.expected"
            same "$dir/k802.expected" "$dir/k802.dat" "points only: k802.dat"
        else
            fail "points only: k802.bat did not end with exit code 0"
        fi
    else
        import -window root "$artifacts/k802-no-message.png"
        fail "Enter with nothing chosen: no message box within 15 s (screen: $artifacts/k802-no-message.png)"
        stop_app
    fi
else
    fail "nothing chosen: no window titled $title within 40 s"
fi

# 4. Markers only and line type "SXF-1" from the settings file. Alt+S to the line-type list, Down
# to "SXF-2", Tab to the radius, away from the selection Tab made, select all, type 2.5, Enter.
dir=$(scratch radius 300 200 0 1 19 -1 0.2)
if start_app "$dir"; then
    check_position "$id" 300 200 "window placed from k802.dat"
    key "$id" alt+s Down Tab End ctrl+a
    xdotool type --window "$id" --delay 100 2.5 2>/dev/null
    sleep 0.3
    key "$id" Return
    if wait_exit "$dir"; then
        reference radius-reference --no-points --markers --line-type 20 --radius 2.5
        same "$expected" "$dir/JWC_TEMP.TXT" "radius 2.5: JWC_TEMP.TXT as k802-batch writes it"
        settings 300 200 0 1 20 -1 2.5 >"$dir/k802.expected"
        same "$dir/k802.expected" "$dir/k802.dat" "radius 2.5: k802.dat"
    else
        fail "radius 2.5: k802.bat did not end with exit code 0"
    fi
else
    fail "radius: no window titled $title within 40 s"
fi

# 5. The one-click variant as the readme shows it: its lines copied out of readme.txt into
# k802-pt05.bat (CP932, CR LF) and run the same way, with no window: the command file k802-batch
# writes with those options.
dir=$(scratch one-click)
variant=$(tr -d '\r' <"$release/readme.txt" |
    awk '/^ +REM 点を/ { on = 1 } on { sub(/^ +/, ""); print } on && /^if errorlevel/ { exit }')
options=$(sed -n 's/^k802-batch\.exe //p' <<<"$variant")
if [ -z "$options" ]; then
    fail "one-click variant: no k802-batch.exe line in the readme's example"
else
    sed 's/$/\r/' <<<"$variant" | iconv -f UTF-8 -t CP932 >"$dir/k802-pt05.bat"
    if (cd "$dir" && timeout 60 "$wine" cmd /c k802-pt05.bat >"$dir/wine.log" 2>&1 </dev/null); then
        # shellcheck disable=SC2086 # the options as the batch file's command line splits them
        reference one-click-reference $options
        same "$expected" "$dir/JWC_TEMP.TXT" "one-click variant ($options): JWC_TEMP.TXT as k802-batch writes it"
        [ ! -e "$dir/k802.dat" ] && pass "one-click variant: no k802.dat written" ||
            fail "one-click variant: k802.dat written"
    else
        fail "one-click variant: cmd /c k802-pt05.bat failed: $(tail -5 "$dir/wine.log")"
    fi
    "$wineserver" -k >/dev/null 2>&1 || true
fi

elapsed=$((SECONDS - started))
if ((failures)); then
    echo "== Windows tests: $failures failure(s) in ${elapsed} s; logs in $work" >&2
    exit 1
fi
echo "== Windows tests passed in ${elapsed} s; screenshot: $artifacts/k802-window.png"

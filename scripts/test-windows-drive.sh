#!/usr/bin/env bash
# The Windows release as the host runs it, on Linux: packs it with scripts/dist.sh, unpacks it into
# scratch folders and starts it as the host does, `cmd /c k802.bat` beside a JWC_TEMP.TXT, the
# window driven under Wine and Xvfb with xdotool. What it writes is compared with what the Linux
# k802-batch (of the default preset's build) writes for the same input and choices.
# scripts/test-windows-release.sh checks the build and the zip themselves.
#
# Artifacts: build/mingw/artifacts/k802-window-96dpi.png, -144dpi.png and -192dpi.png (the window
# as shown with the desktop at 96, 144 and 192 dpi), k802-message.png (the message for OK with
# nothing chosen), k802-off-screen.png (the screen after a start from a k802.dat that places the
# window off screen). Scratch folders and logs stay in build/mingw/wine-test.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
# shellcheck source=scripts/windows-common.sh
. scripts/windows-common.sh

scripts/setup.sh test
wine_setup

artifacts=$build/artifacts
work=$build/wine-test
release=$work/release
native_build=$root/build/default
batch=$native_build/app/batch/k802-batch
fixture=$root/tests/fixtures/window-selection-cp932.txt
title='k802－点→円変換'

xvfb_pid=
dpi_changed=
cleanup() {
    set +e # whatever is left to stop, and whether or not it still runs: the run's result stands
    # The prefix is shared with the unit tests: it goes back to 96 dpi.
    [ -n "$dpi_changed" ] && set_dpi 96
    wine_stop
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

rm -rf "$work" "$artifacts"
mkdir -p "$work" "$artifacts"

wine_prefix_start

echo "== the release: scripts/dist.sh"
if ! scripts/dist.sh >"$work/dist.log" 2>&1; then
    cat "$work/dist.log" >&2
    echo "FAIL: scripts/dist.sh" >&2
    exit 1
fi
zip_file=$root/dist/k802-$(project_version)-win64.zip
mkdir -p "$release"
unzip -q -j "$zip_file" -d "$release"

# The reference: k802-batch as the default preset builds it (scripts/test.sh has built it by now).
echo "== the Linux k802-batch, the reference for the command files"
[ -f "$native_build/CMakeCache.txt" ] || cmake --preset default >/dev/null
cmake --build "$native_build" --target k802-batch >/dev/null

wine_prefix_wait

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
    wine_end_session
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
            wine_end_session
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

# The client area of window $1 is 455 x 238 scaled to the desktop's DPI ($5, 96 if not given),
# within a pixel or two, and stands just inside a frame whose outer edge is at ($2, $3). There is
# no window manager: X shows the client area alone, inside Wine's undrawn frame, whose border and
# title bar grow with the DPI too.
check_position() {
    local id=$1 left=$2 top=$3 name=$4 dpi=${5:-96} geometry x y w h want_w want_h
    geometry=$(xwininfo -id "$id")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
    w=$(sed -n 's/^ *Width: *//p' <<<"$geometry")
    h=$(sed -n 's/^ *Height: *//p' <<<"$geometry")
    want_w=$(((455 * dpi + 48) / 96)) want_h=$(((238 * dpi + 48) / 96))
    if ((${w:-0} - want_w <= 2 && want_w - ${w:-0} <= 2 && ${h:-0} - want_h <= 2 && want_h - ${h:-0} <= 2 &&
        x - left >= 0 && x - left <= 8 * dpi / 96 && y - top >= 0 && y - top <= 40 * dpi / 96)); then
        pass "$name: client area $w x $h at ($x, $y), frame at ($left, $top)"
    else
        fail "$name: client area ${w:-?} x ${h:-?} at (${x:-?}, ${y:-?}), expected $want_w x $want_h just inside ($left, $top)"
    fi
}

# Sets the desktop's DPI as Windows keeps it for the user (Wine reads it when a session starts),
# then ends the session, so that the next program starts at that DPI.
set_dpi() {
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >"$work/reg.log" 2>&1 ||
        fail "could not set LogPixels to $1: $(cat "$work/reg.log")"
    wine_end_session
}

# Colour of pixel ($2, $3) of image $1 as "r,g,b".
pixel() { convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:; }

# A prefix left at another DPI by an interrupted run starts at 96 again.
if grep -q '^"LogPixels"=dword:' "$WINEPREFIX/user.reg" && ! grep -q '^"LogPixels"=dword:00000060$' "$WINEPREFIX/user.reg"; then
    set_dpi 96
fi

# 1. Enter: converts with the remembered choices, exactly as k802-batch does; the settings file
# then holds the signature and the seven lines with the window's position.
dir=$(scratch enter 120 90 1 1 5 -1 0.75)
if start_app "$dir"; then
    check_position "$id" 120 90 "window placed from k802.dat"
    shot=$artifacts/k802-window-96dpi.png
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

# 1a. A radius that is no number: Tab to the entry (which selects its text), "2.5mm", Enter: the
# warning, and the window stays with nothing written. Dismissed, the entry has the focus with its
# text selected, so "2" replaces it, and Enter converts with radius 2.
dir=$(scratch bad-radius 120 90 1 1 5 -1 0.75)
cp "$dir/JWC_TEMP.TXT" "$dir/JWC_TEMP.before"
cp "$dir/k802.dat" "$dir/k802.before"
if start_app "$dir"; then
    key "$id" Tab Tab Tab 2 period 5 m m Return
    if message=$(wait_window "$id" 15); then
        pass "radius 2.5mm: the message box"
        import -window root -crop 1024x768+0+0 +repage "$artifacts/k802-radius-message.png"
        running "$dir" && viewable "$id" && pass "radius 2.5mm: the window stays with the message" ||
            fail "radius 2.5mm: the window closed with the message"
        key "$message" Return
        wait_gone "$message" 10 || fail "radius 2.5mm: the message box did not go away on Enter"
        same "$dir/JWC_TEMP.before" "$dir/JWC_TEMP.TXT" "radius 2.5mm: JWC_TEMP.TXT unchanged"
        same "$dir/k802.before" "$dir/k802.dat" "radius 2.5mm: k802.dat unchanged"
        sleep 0.3
        key "$id" 2 Return
        if wait_exit "$dir"; then
            reference bad-radius-reference --points --markers --line-type 5 --radius 2
            same "$expected" "$dir/JWC_TEMP.TXT" "radius typed again: JWC_TEMP.TXT as k802-batch writes it"
        else
            fail "radius typed again: k802.bat did not end with exit code 0"
        fi
    else
        import -window root "$artifacts/k802-no-radius-message.png"
        fail "radius 2.5mm: no message box within 15 s (screen: $artifacts/k802-no-radius-message.png)"
        stop_app
    fi
else
    fail "radius 2.5mm: no window titled $title within 40 s"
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
    wine_end_session
fi

# 6. The desktop at 144 and 192 dpi (150 % and 200 %; 96 dpi is case 1): the window's client area
# and frame grow by the DPI, and its text and icons are drawn at that size, not stretched. Escape
# leaves the files as they were. Look at the screenshots: every caption whole and sharp.
for dpi in 144 192; do
    dpi_changed=1
    set_dpi "$dpi"
    dir=$(scratch "dpi-$dpi" 120 90 1 1 5 -1 0.75)
    cp "$dir/k802.dat" "$dir/k802.before"
    if start_app "$dir"; then
        check_position "$id" 120 90 "$dpi dpi: window placed from k802.dat" "$dpi"
        import -window "$id" "$artifacts/k802-window-${dpi}dpi.png"
        key "$id" Escape
        if wait_exit "$dir"; then
            same "$dir/k802.before" "$dir/k802.dat" "$dpi dpi, Escape: k802.dat unchanged"
        else
            fail "$dpi dpi: k802.bat did not end with exit code 0"
        fi
    else
        import -window root "$artifacts/k802-window-${dpi}dpi.png"
        fail "$dpi dpi: no window titled $title within 40 s (screen: $artifacts/k802-window-${dpi}dpi.png)"
    fi
done
set_dpi 96
dpi_changed=

elapsed=$((SECONDS - started))
if ((failures)); then
    echo "== Windows release under the host: $failures failure(s) in ${elapsed} s; logs in $work" >&2
    exit 1
fi
echo "== Windows release under the host passed in ${elapsed} s; screenshots: $artifacts/k802-window-{96,144,192}dpi.png"

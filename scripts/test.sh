#!/usr/bin/env bash
# Every test: the suite in the native and in the sanitizer build (the workflow presets of the same
# names), the Windows build and its release under Wine, the release started as the host starts it,
# and the fuzz smoke run. Warnings are errors in every build here. Any failure, or a step script
# missing, fails the run. The time each step took is printed at the end.
#
# The Windows steps run beside the sanitizer workflow: they spend most of their time waiting for
# Wine and the window, time the sanitizer build fills. The fuzz run comes last and alone, since
# each target fuzzes for a time, not a number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."

steps=(scripts/test-windows-release.sh scripts/test-windows-drive.sh scripts/test-fuzz.sh)
for step in "${steps[@]}"; do
    [ -x "$step" ] || { echo "FAIL: $step is missing or not executable" >&2; exit 1; }
done

scripts/setup.sh test
# The step scripts set up for themselves when run alone; here it is done.
export K802_SETUP_DONE=test

# Read by the presets: -Werror in every build this run configures, the step scripts' included.
export K802_WERROR=ON

# Each run makes its own Wine prefix; the Windows steps share it.
rm -rf build/mingw/wine-prefix

times=()
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

run_step() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    "$@"
    times+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
}

# Runs each "name|command" given in the background, its output in a log of its own; prints each
# log once all have ended, and fails when any failed.
run_side_by_side() {
    local pids=() names=() spec name i failed=0 start=$SECONDS
    for spec in "$@"; do
        name=${spec%%|*}
        echo "== $name (beside the others; its output follows when all have ended)"
        (
            started=$SECONDS
            bash -c "${spec#*|}" && status=0 || status=$?
            echo "$((SECONDS - started))" >"$logs/${#names[@]}.seconds"
            exit "$status"
        ) >"$logs/${#names[@]}.log" 2>&1 &
        pids+=($!)
        names+=("$name")
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[i]}"; then
            failed=1
            names[i]="${names[i]} (FAILED)"
        fi
    done
    for i in "${!names[@]}"; do
        echo "== ${names[i]}: its output"
        cat "$logs/$i.log"
        times+=("$(printf '%5d s  %s' "$(cat "$logs/$i.seconds" 2>/dev/null || echo 0)" "${names[i]}")")
    done
    times+=("$(printf '%5d s  %s' $((SECONDS - start)) "(the two above, side by side)")")
    if ((failed)); then
        echo "FAIL: $(printf '%s\n' "${names[@]}" | grep -F '(FAILED)' | tr '\n' ' ')" >&2
        exit 1
    fi
}

run_step "default: configure, build, test" cmake --workflow --preset default
run_side_by_side \
    "asan: configure, build, test|cmake --workflow --preset asan" \
    "Windows: scripts/test-windows-release.sh, scripts/test-windows-drive.sh|scripts/test-windows-release.sh && scripts/test-windows-drive.sh"
run_step scripts/test-fuzz.sh scripts/test-fuzz.sh

echo "== all tests passed"
printf '%s\n' "${times[@]}"

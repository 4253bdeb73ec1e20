#!/usr/bin/env bash
# Every test: the suite in the native and in the sanitizer build, the tests of the work shared
# among threads under ThreadSanitizer (the workflow presets of the same names), then the fuzz
# smoke run, the Windows build and its release under Wine, and the release started as the host
# starts it. Warnings are errors in every build here. Any failure, or a step
# script missing, fails the run. The time each step took is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

steps=(scripts/test-fuzz.sh scripts/test-windows-release.sh scripts/test-windows-drive.sh)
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
run_step() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    "$@"
    times+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
}

for preset in default asan tsan; do
    run_step "$preset: configure, build, test" cmake --workflow --preset "$preset"
done
for step in "${steps[@]}"; do
    run_step "$step" "$step"
done

echo "== all tests passed"
printf '%s\n' "${times[@]}"

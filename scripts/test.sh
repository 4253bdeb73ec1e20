#!/usr/bin/env bash
# Every test: the suite in the native and in the sanitizer build (the workflow presets of the same
# names), then the fuzz smoke run and the Windows build under Wine. Warnings are errors in every
# build here. Any failure, or a step script missing, fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test

# Read by the presets: -Werror in every build this run configures, the step scripts' included.
export K802_WERROR=ON

for step in scripts/test-fuzz.sh scripts/test-windows.sh; do
    [ -x "$step" ] || { echo "FAIL: $step is missing or not executable" >&2; exit 1; }
done

for preset in default asan; do
    echo "== $preset: configure, build, test"
    cmake --workflow --preset "$preset"
done

for step in scripts/test-fuzz.sh scripts/test-windows.sh; do
    echo "== $step"
    "$step"
done

echo "== all tests passed"

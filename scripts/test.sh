#!/usr/bin/env bash
# Every test: the suite in the native and in the sanitizer build, then the fuzz smoke run and the
# Windows build under Wine where their scripts are present. Any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

for preset in default asan; do
    echo "== $preset: configure, build, test"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

for step in scripts/test-fuzz.sh scripts/test-windows.sh; do
    if [ -x "$step" ]; then
        echo "== $step"
        "$step"
    fi
done

echo "== all tests passed"

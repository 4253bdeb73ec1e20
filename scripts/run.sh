#!/usr/bin/env bash
# Builds k802 and runs it on the bundled sample selection, the way the host runs it: a copy of the
# tool and of JWC_TEMP.TXT in one folder. With a display and the Qt window built, the window
# opens there; otherwise k802-batch converts with the window's default choices. Either way the
# command file written is printed (converted to UTF-8 for the terminal).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
# The programs alone, without the tests and benchmarks, which need more than running does.
cmake --preset run >/dev/null
cmake --build --preset run

build=build/run
scratch=$(mktemp -d "${TMPDIR:-/tmp}/k802-run.XXXXXX")
cp examples/JWC_TEMP.TXT "$scratch/"

show() { # the file as UTF-8: the tool answers in UTF-8 with signature or in CP932
    if [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ]; then
        tail -c +4 "$1"
    else
        iconv -f CP932 -t UTF-8 "$1"
    fi | tr -d '\r'
}

echo "== sample selection in $scratch"
if [ -n "${DISPLAY:-}" ] && [ -x "$build/app/qt/k802" ]; then
    cp "$build/app/qt/k802" "$scratch/"
    echo "== the k802 window is open: choose and press OK (or Cancel)"
    "$scratch/k802"
    if cmp -s examples/JWC_TEMP.TXT "$scratch/JWC_TEMP.TXT"; then
        echo "k802: cancelled; JWC_TEMP.TXT and the settings were left as they were"
        exit 0
    fi
    echo "k802: wrote $scratch/JWC_TEMP.TXT and the settings $scratch/k802.dat"
else
    cp "$build/app/batch/k802-batch" "$scratch/"
    "$scratch/k802-batch"
fi
echo "== command file for the host ($scratch/JWC_TEMP.TXT)"
show "$scratch/JWC_TEMP.TXT"

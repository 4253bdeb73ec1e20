#!/usr/bin/env bash
# Builds everything and runs the tool. (The tool itself arrives with the window and converter.)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
echo "k802 is built; the tool itself is not there yet."

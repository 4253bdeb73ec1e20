#!/usr/bin/env bash
# The fuzz smoke run: builds the libFuzzer target of the fuzz preset (clang, ASan + UBSan) and
# runs it for a minute from the seed corpus. Any crash, leak, sanitizer report or timeout fails.
#   scripts/test-fuzz.sh [seconds]      (default 60; longer runs by hand)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build=build/fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# A working corpus beside the build, so that what the run adds never lands in the repository.
mkdir -p "$build/corpus" "$build/artifacts"
for seed in fuzz/corpus/*; do
    [ -e "$build/corpus/${seed##*/}" ] || cp "$seed" "$build/corpus/"
done

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
log="$build/fuzz_reader.log"
status=0
"$build/fuzz/fuzz_reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict=fuzz/reader.dict -print_final_stats=1 -artifact_prefix="$build/artifacts/" \
    "$build/corpus" >"$log" 2>&1 || status=$?

grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done )' "$log" || true
if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    echo "fuzz_reader failed (exit $status); the log is $log, the input in $build/artifacts/" >&2
    tail -n 60 "$log" >&2
    exit 1
fi
echo "fuzz_reader: no crash, leak or sanitizer report in ${seconds}s"

#!/usr/bin/env bash
# The fuzz run: builds the fuzz preset (clang, ASan + UBSan, every target it configures) and runs
# each libFuzzer target from its seed corpus in fuzz/corpus/<target>, as many at a time as there are
# cores. Any crash, leak, sanitizer report, timeout or failed property fails the run; the input is
# kept under build/fuzz/artifacts.
#   scripts/test-fuzz.sh            each target for 30 s, from the seeds alone (the test command)
#   scripts/test-fuzz.sh --long     each target for 30 minutes, adding to a working corpus kept in
#                                   build/fuzz/corpus between runs
#   scripts/test-fuzz.sh SECONDS    each target for SECONDS, as the short run
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
long=false
case "${1:-}" in
"") ;;
--long)
    seconds=1800
    long=true
    ;;
*[!0-9]* | 0)
    echo "usage: scripts/test-fuzz.sh [--long | SECONDS]" >&2
    exit 2
    ;;
*) seconds=$1 ;;
esac

build=build/fuzz
targets=(fuzz_lines fuzz_file fuzz_writer fuzz_settings fuzz_numbers)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# What each target needs beyond the common options.
options() {
    case "$1" in
    # Its store lives from one input to the next by design, so libFuzzer's check for memory
    # kept after an input would fire on every new record; LeakSanitizer still runs at the end.
    fuzz_lines) echo "-detect_leaks=0 -dict=fuzz/reader.dict" ;;
    fuzz_file) echo "-max_len=65536 -dict=fuzz/reader.dict" ;;
    fuzz_settings) echo "-dict=fuzz/settings.dict" ;;
    *) echo "" ;;
    esac
}

# The working corpus: the short run starts afresh from the seeds each time, so that it takes the
# same time whatever ran before; the long run builds on what earlier long runs found.
if $long; then work="$build/corpus"; else work="$build/corpus-short"; fi
rm -rf "$build/artifacts"
mkdir -p "$build/artifacts"
$long || rm -rf "$work"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# One target per core, at most all at once: each runs on one core for its time.
parallel=$(nproc 2>/dev/null || echo 1)
((parallel <= ${#targets[@]})) || parallel=${#targets[@]}

run_target() {
    local target=$1
    mkdir -p "$work/$target"
    cp -n fuzz/corpus/"$target"/* "$work/$target/"
    local status=0
    # shellcheck disable=SC2046 # the options are words
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" $(options "$target") \
        "$work/$target" >"$build/$target.log" 2>&1 || status=$?
    echo "$status" >"$build/$target.status"
}

echo "== ${#targets[@]} targets, ${seconds}s each, $parallel at a time"
for target in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
    echo "== $target: ${seconds}s"
    rm -f "$build/$target.status"
    run_target "$target" &
done
wait

failed=()
for target in "${targets[@]}"; do
    log="$build/$target.log"
    status=$(cat "$build/$target.status" 2>/dev/null || echo "?")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1 | cut -d' ' -f2)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
    echo "$target: ${runs:-?} executions, ${rate:-?} exec/s, ${cov:-?} edges, ${rss:-?} MB"
    if [ "$status" != 0 ] ||
        grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|property failed' "$log"; then
        echo "$target failed (exit $status); the log is $log, the input in $build/artifacts/" >&2
        tail -n 40 "$log" >&2
        failed+=("$target")
    fi
done

if [ "${#failed[@]}" -ne 0 ]; then
    echo "fuzzing found something in: ${failed[*]}" >&2
    exit 1
fi
echo "fuzzing: nothing found in ${seconds}s per target"

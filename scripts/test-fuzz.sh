#!/usr/bin/env bash
# The fuzz run: builds the fuzz preset (clang, ASan + UBSan, every target it configures) and runs
# each libFuzzer target from its seed corpus in fuzz/corpus/<target>, keeping every core busy. Any crash, leak, sanitizer report, timeout or failed property fails the run; the input is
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

# One process per core. Whole rounds give each target a core for its time; the targets left over
# for the last round share the cores that round has free, each as several processes on one working
# corpus for a part of its time, so that no core idles and each target still gets its time.
cores=$(nproc 2>/dev/null || echo 1)
runs=() # target:part:parts:seconds
left=$((${#targets[@]} % cores))
whole=$((${#targets[@]} - left))
for ((i = 0; i < ${#targets[@]}; i++)); do
    parts=1
    ((i < whole)) || parts=$((cores / left))
    ((seconds / parts > 0)) || parts=1
    for ((k = 1; k <= parts; k++)); do runs+=("${targets[i]}:$k:$parts:$((seconds / parts))"); done
done

run_part() {
    local target=$1 part=$2 time=$3 status=0
    # shellcheck disable=SC2046 # the options are words
    "$build/fuzz/$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" $(options "$target") \
        "$work/$target" >"$build/$target.$part.log" 2>&1 || status=$?
    echo "$status" >"$build/$target.$part.status"
}

echo "== ${#targets[@]} targets, ${seconds}s each, on $cores cores"
for target in "${targets[@]}"; do
    mkdir -p "$work/$target"
    cp -n fuzz/corpus/"$target"/* "$work/$target/"
    rm -f "$build/$target".*.status "$build/$target".*.log
done
for run in "${runs[@]}"; do
    IFS=: read -r target part parts time <<<"$run"
    while (($(jobs -rp | wc -l) >= cores)); do wait -n || true; done
    echo "== $target: ${time}s$( ((parts == 1)) || echo " (part $part of $parts)")"
    run_part "$target" "$part" "$time" &
done
wait

failed=()
for run in "${runs[@]}"; do
    IFS=: read -r target part parts time <<<"$run"
    log="$build/$target.$part.log"
    status=$(cat "$build/$target.$part.status" 2>/dev/null || echo "?")
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1 | cut -d' ' -f2)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
    name=$target
    ((parts == 1)) || name="$target ($part/$parts)"
    echo "$name: ${executed:-?} executions in ${time}s, ${rate:-?} exec/s, ${cov:-?} edges, ${rss:-?} MB"
    if [ "$status" != 0 ] ||
        grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|property failed' "$log"; then
        echo "$name failed (exit $status); the log is $log, the input in $build/artifacts/" >&2
        tail -n 40 "$log" >&2
        failed+=("$name")
    fi
done

if [ "${#failed[@]}" -ne 0 ]; then
    echo "fuzzing found something in: ${failed[*]}" >&2
    exit 1
fi
echo "fuzzing: nothing found in ${seconds}s per target"

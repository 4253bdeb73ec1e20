#!/usr/bin/env bash
# What sharing the work among the processors gives, on the million-entity file (k802-gen
# --entities 1000000 --points 100000 --markers 100000, CP932, as the host hands it over):
#   - the load before the window and the write after OK (bench/k802-phases), held to one processor
#     (taskset -c 0, and the last processor too: the first often serves the machine's interrupts
#     and other work, and a run held to it alone is slower than one held to another) and to two
#     (taskset -c 0,1), and to all of them where there are more; the write also in its two parts,
#     the commands made and the file closed (fsync, and the rename that frees the old file), as
#     the disk does the second part alike however many processors wait for it;
#   - k802-batch end to end beside mawk rewriting the same file (bench/rewrite.awk), and k802-batch
#     held to one processor;
#   - k802-batch's peak memory against the size of the file, and beside it the bytes the records
#     themselves take after the conversion, the least any run can hold;
#   - k802-batch on the sample (examples/JWC_TEMP.TXT), which is too small to be shared.
# Every figure is the median of RUNS runs (SAMPLE_RUNS for the sample), the commands taking turns
# run after run so that a busy machine slows them alike; the load average is printed before and
# after, as timings taken while others use the processors say little.
# With BASELINE set to another k802-batch (an older build, say) it runs in turn with this one, and
# both command files of the million-entity and of a 100,000-entity file are compared byte for
# byte. With CALLGRIND=1, callgrind counts the instructions of k802-batch (and of BASELINE) on the
# 100,000-entity file, held to one processor and on two.
#   bench/cores-bench.sh      (BUILD=build/default RUNS=5 SAMPLE_RUNS=21 BASELINE= CALLGRIND=)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build/default}
runs=${RUNS:-5}
sampleRuns=${SAMPLE_RUNS:-21}
baseline=${BASELINE:-}
cmake --build "$build" --target k802-batch k802-gen k802-phases >/dev/null
gen=$build/bench/gen/k802-gen
phases=$build/bench/k802-phases
cores=$(nproc)

work=$(mktemp -d "${TMPDIR:-/tmp}/k802-cores.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/new" "$work/old" "$work/sample"
cp "$build/app/batch/k802-batch" "$work/new/"
[ -z "$baseline" ] || cp "$baseline" "$work/old/k802-batch"
"$gen" --entities 1000000 --points 100000 --markers 100000 -o "$work/1m.txt"
"$gen" --entities 100000 --points 10000 --markers 10000 -o "$work/100k.txt"
size=$(stat -c %s "$work/1m.txt")

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $cores processors"

# One timed run of a command, wall time and peak memory from GNU time: appends "name wall peak-kB".
timed() {
    local name=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/t" "$@" >/dev/null 2>"$work/err" || {
        cat "$work/err" >&2
        exit 1
    }
    echo "$name $(cat "$work/t")" >>"$work/results"
}
# One run of k802-phases: appends "STEP-NAME seconds" for the load, the write, and the write's two
# parts, the commands made (compose) and the file closed (close: fsync and rename), and the
# records' bytes (in the place of a peak).
phase() {
    local name=$1
    shift
    "$@" "$phases" "$work/1m.txt" "$work/phases-out.txt" >"$work/p"
    read -r _ load _ write _ close _ _ _ records <"$work/p"
    {
        echo "load-$name $load 0"
        echo "write-$name $write 0"
        echo "compose-$name $(awk -v w="$write" -v c="$close" 'BEGIN { print w - c }') 0"
        echo "close-$name $close 0"
        echo "records 0 $((records / 1024))"
    } >>"$work/results"
}
batch() { # folder, then the command that runs k802-batch on it
    cp "$work/1m.txt" "$1/JWC_TEMP.TXT"
    shift
    timed "$@"
}

: >"$work/results"
for ((run = 0; run <= runs; ++run)); do
    phase 1 taskset -c 0
    phase 1last taskset -c $((cores - 1))
    phase 2 taskset -c 0,1
    [ "$cores" -le 2 ] || phase "$cores" env
    batch "$work/new" new "$work/new/k802-batch" "$work/new"
    batch "$work/new" new-1 taskset -c 0 "$work/new/k802-batch" "$work/new"
    [ -z "$baseline" ] || batch "$work/old" old "$work/old/k802-batch" "$work/old"
    timed mawk env LC_ALL=C mawk -f bench/rewrite.awk "$work/1m.txt"
    # The first round warms the caches and is not counted.
    [ "$run" -gt 0 ] || : >"$work/results"
done
# The sample: a run takes milliseconds, measured by the shell's clock.
for ((run = 0; run < sampleRuns; ++run)); do
    for side in new old; do
        [ "$side" = new ] || [ -n "$baseline" ] || continue
        cp examples/JWC_TEMP.TXT "$work/sample/JWC_TEMP.TXT"
        start=$EPOCHREALTIME
        "$work/$side/k802-batch" "$work/sample" >/dev/null
        echo "sample-$side $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }') 0" >>"$work/results"
    done
done

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A wall peak
for name in $(cut -d' ' -f1 "$work/results" | sort -u); do
    wall[$name]=$(awk -v n="$name" '$1 == n { print $2 }' "$work/results" | median)
    peak[$name]=$(awk -v n="$name" '$1 == n { print $3 }' "$work/results" | median)
done

echo
echo "== 1,000,000 entities (100,000 points, 100,000 markers), CP932, $(awk -v s="$size" 'BEGIN { printf "%.1f MB", s / 1e6 }'); medians of $runs interleaved runs"
for step in load write compose close; do
    more=""
    [ "$cores" -le 2 ] || more=${wall[$step-$cores]}
    label=$step
    [ "$step" = compose ] && label="  of which the commands"
    [ "$step" = close ] && label="  and the file's close"
    awk -v s="$label" -v a="${wall[$step-1]}" -v l="${wall[$step-1last]}" -v b="${wall[$step-2]}" \
        -v c="$more" -v n="$cores" 'BEGIN {
        printf "  %-24s 1 processor (the first) %6.3f s, (the last) %6.3f s   2 processors %6.3f s   %.2fx, %.2fx", s, a, l, b, a / b, l / b
        if (c != "") printf "   %d processors %6.3f s   %.2fx, %.2fx", n, c, a / c, l / c
        printf "\n" }'
done
awk -v n="${wall[new]}" -v one="${wall[new-1]}" -v m="${wall[mawk]}" -v o="${wall[old]:-}" \
    -v p="${peak[new]}" -v po="${peak[old]:-}" -v r="${peak[records]}" -v s="$size" 'BEGIN {
        printf "  k802-batch %6.3f s, held to one processor %6.3f s (%.2fx)\n", n, one, one / n
        printf "  mawk       %6.3f s   k802-batch / mawk: %.3f\n", m, n / m
        if (o != "") printf "  baseline   %6.3f s   baseline / mawk: %.3f   throughput %.2fx the baseline'"'"'s\n", o, o / m, o / n
        printf "  peak memory of k802-batch %.1f MB = %.2f x the file\n", p * 1024 / 1e6, p * 1024 / s
        printf "  the records after the conversion, count times size, %.1f MB = %.2f x the file\n", r * 1024 / 1e6, r * 1024 / s
        if (po != "") printf "  peak memory of the baseline %.1f MB = %.2f x the file\n", po * 1024 / 1e6, po * 1024 / s }'
echo "== the sample (examples/JWC_TEMP.TXT), medians of $sampleRuns runs"
awk -v n="${wall[sample-new]}" -v o="${wall[sample-old]:-}" 'BEGIN {
    printf "  k802-batch %.2f ms", n * 1000
    if (o != "") printf "   baseline %.2f ms   %+.1f %%", o * 1000, (n - o) / o * 100
    printf "\n" }'

if [ -n "$baseline" ]; then
    for f in 1m 100k; do
        for side in new old; do
            cp "$work/$f.txt" "$work/$side/JWC_TEMP.TXT"
            "$work/$side/k802-batch" "$work/$side" >/dev/null
        done
        if cmp -s "$work/new/JWC_TEMP.TXT" "$work/old/JWC_TEMP.TXT"; then
            echo "  $f: the same command file from both builds"
        else
            echo "  $f: the command files DIFFER" >&2
            exit 1
        fi
    done
fi

if [ -n "${CALLGRIND:-}" ]; then
    echo "== callgrind, k802-batch on 100,000 entities: instructions"
    for side in new old; do
        [ "$side" = new ] || [ -n "$baseline" ] || continue
        for held in "taskset -c 0" "env"; do
            cp "$work/100k.txt" "$work/$side/JWC_TEMP.TXT"
            $held valgrind --tool=callgrind --callgrind-out-file="$work/cg" \
                "$work/$side/k802-batch" "$work/$side" >/dev/null 2>"$work/cgerr"
            count=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/cgerr")
            label=$([ "$held" = env ] && echo "as started" || echo "one processor")
            printf "  %-10s %-13s %'15d\n" "$([ "$side" = new ] && echo k802-batch || echo baseline)" "$label" "$count"
        done
    done
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

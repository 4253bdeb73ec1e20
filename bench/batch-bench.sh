#!/usr/bin/env bash
# k802-batch end to end on generated exchange files of a million entities (100,000 points and
# 100,000 point markers, both converted) in CP932, UTF-8 and UTF-16, beside `cat` of the same file
# and two awk rewrites (not for UTF-16, which awk cannot split): bench/rewrite.awk, which writes
# every number again as the tool does (mawk and gawk), and bench/copy.awk, which copies the lines
# and appends the circles without reading a number (mawk).
# With BASELINE set to another k802-batch (an older build, say) it runs too, and its output is
# compared with this one's byte for byte. The commands take turns run after run, so a noisy
# machine slows them alike; each figure is the median of RUNS runs: wall time, cpu (user +
# system) and peak resident memory, from GNU time. Then the linearity: 10x the entities and 10x
# the points against the time.
#   bench/batch-bench.sh      (BUILD=build/default RUNS=5 BASELINE= by default)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build/default}
runs=${RUNS:-5}
baseline=${BASELINE:-}
cmake --build "$build" --target k802-batch k802-gen >/dev/null
gen=$build/bench/gen/k802-gen

work=$(mktemp -d "${TMPDIR:-/tmp}/k802-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Each k802-batch in a folder of its own, with no k802.dat: the window's default choices.
mkdir "$work/new" "$work/old"
cp "$build/app/batch/k802-batch" "$work/new/"
[ -z "$baseline" ] || cp "$baseline" "$work/old/k802-batch"

"$gen" --entities 1000000 --points 100000 --markers 100000 -o "$work/cp932.txt"
"$gen" --entities 1000000 --points 100000 --markers 100000 --utf8 -o "$work/utf8.txt"
iconv -f UTF-8 -t UTF-16LE "$work/utf8.txt" >"$work/utf16.txt" # the signature comes along
"$gen" --entities 100000 --points 10000 --markers 10000 -o "$work/e100k.txt"
"$gen" --entities 10000 --points 10000 -o "$work/points-10k.txt"
"$gen" --entities 100000 --points 100000 -o "$work/points-100k.txt"

# One timed run: name, input file, command (the input is copied in first where the command
# rewrites it). Appends "name wall cpu peak-kB" to results.
timed() {
    local name=$1 file=$2
    shift 2
    case $name in
    new* | old*) cp "$file" "$work/${name%%-*}/JWC_TEMP.TXT" ;;
    esac
    /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$@" >"$work/out" 2>/dev/null
    read -r wall user sys peak <"$work/t"
    echo "$name $wall $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') $peak" >>"$work/results"
}

: >"$work/results"
for ((run = 0; run <= runs; ++run)); do
    for enc in cp932 utf8 utf16; do
        f=$work/$enc.txt
        timed "new-$enc" "$f" "$work/new/k802-batch" "$work/new"
        [ -z "$baseline" ] || timed "old-$enc" "$f" "$work/old/k802-batch" "$work/old"
        timed "cat-$enc" "$f" cat "$f"
        if [ "$enc" != utf16 ]; then
            timed "mawk-$enc" "$f" env LC_ALL=C mawk -f bench/rewrite.awk "$f"
            timed "gawk-$enc" "$f" env LC_ALL=C gawk -f bench/rewrite.awk "$f"
            timed "copy-$enc" "$f" env LC_ALL=C mawk -f bench/copy.awk "$f"
        fi
    done
    for f in e100k points-10k points-100k; do
        timed "new-$f" "$work/$f.txt" "$work/new/k802-batch" "$work/new"
    done
    [ "$run" -gt 0 ] || : >"$work/results"
done

if [ -n "$baseline" ]; then
    for enc in cp932 utf8 utf16; do
        for side in new old; do
            cp "$work/$enc.txt" "$work/$side/JWC_TEMP.TXT"
            "$work/$side/k802-batch" "$work/$side" >/dev/null
        done
        if cmp -s "$work/new/JWC_TEMP.TXT" "$work/old/JWC_TEMP.TXT"; then
            echo "$enc: the same command file from both builds"
        else
            echo "$enc: the command files DIFFER" >&2
            exit 1
        fi
    done
fi

# Medians per name: wall, cpu, peak.
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A wall cpu peak
for name in $(cut -d' ' -f1 "$work/results" | sort -u); do
    wall[$name]=$(awk -v n="$name" '$1 == n { print $2 }' "$work/results" | median)
    cpu[$name]=$(awk -v n="$name" '$1 == n { print $3 }' "$work/results" | median)
    peak[$name]=$(awk -v n="$name" '$1 == n { print $4 }' "$work/results" | median)
done

echo
echo "== 1,000,000 entities, 100,000 points, 100,000 markers; medians of $runs interleaved runs"
for enc in cp932 utf8 utf16; do
    size=$(stat -c %s "$work/$enc.txt")
    echo "-- $enc, $(awk -v s="$size" 'BEGIN { printf "%.1f MB", s / 1e6 }')"
    for tool in new old cat mawk gawk copy; do
        name=$tool-$enc
        [ -n "${wall[$name]:-}" ] || continue
        awk -v t="$tool" -v w="${wall[$name]}" -v c="${cpu[$name]}" -v p="${peak[$name]}" \
            -v s="$size" 'BEGIN {
                label = t == "new" ? "k802-batch" : t == "old" ? "baseline" : t == "copy" ? "mawk copy" : t
                printf "  %-10s %7.3f s %7.1f MB/s   cpu %6.3f s   peak %7.1f MB = %.2f x the file\n",
                       label, w, s / 1e6 / w, c, p / 1024, p * 1024 / s }'
    done
    awk -v n="${wall[new-$enc]}" -v nc="${cpu[new-$enc]}" -v o="${wall[old-$enc]:-}" \
        -v oc="${cpu[old-$enc]:-}" -v m="${wall[mawk-$enc]:-}" -v mc="${cpu[mawk-$enc]:-}" \
        -v y="${wall[copy-$enc]:-}" -v yc="${cpu[copy-$enc]:-}" -v k="${wall[cat-$enc]}" 'BEGIN {
            if (m != "") printf "  k802-batch / mawk: %.2f (cpu %.2f)\n", n / m, nc / mc
            if (y != "") printf "  k802-batch / mawk copy: %.2f (cpu %.2f)\n", n / y, nc / yc
            if (o != "") printf "  k802-batch / baseline: %.2f (cpu %.2f)\n", n / o, nc / oc
            printf "  k802-batch / cat: %.1f\n", n / k }'
done
echo "-- linearity"
awk -v a="${wall[new-e100k]}" -v b="${wall[new-cp932]}" -v c="${wall[new-points-10k]}" \
    -v d="${wall[new-points-100k]}" 'BEGIN {
        printf "  entities 100,000 %.3f s, 1,000,000 %.3f s: ratio %.1f (linear: 10)\n", a, b, b / a
        printf "  points only 10,000 %.3f s, 100,000 %.3f s: ratio %.1f (linear: 10)\n", c, d, d / c }'

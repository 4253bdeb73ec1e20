#!/usr/bin/env bash
# k802-batch on a generated exchange file of a million entities with 100,000 points and 100,000
# point markers, both converted, timed with hyperfine beside `cat` of the same file and the gawk
# rewrite of bench/rewrite.awk; peak memory from GNU time. Then the time against the number of
# points (files of points only, 10,000 against 100,000): linear work gives a ratio near 10.
# Times are medians of wall time; cpu is the mean user + system time, steadier on a shared machine.
#   bench/batch-bench.sh            (BUILD=build/default RUNS=5 by default)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build/default}
runs=${RUNS:-5}
cmake --build "$build" --target k802-batch k802-gen >/dev/null
gen=$build/bench/gen/k802-gen
batch=$build/app/batch/k802-batch

work=$(mktemp -d "${TMPDIR:-/tmp}/k802-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
cp "$batch" "$work/run/" # no k802.dat beside it: the window's default choices, both kinds

"$gen" --entities 1000000 --points 100000 --markers 100000 -o "$work/big.txt"
"$gen" --entities 10000 --points 10000 -o "$work/points-10k.txt"
"$gen" --entities 100000 --points 100000 -o "$work/points-100k.txt"
size=$(stat -c %s "$work/big.txt")

restore="cp $work/big.txt $work/run/JWC_TEMP.TXT"
hyperfine --style basic --warmup 1 --runs "$runs" --export-csv "$work/big.csv" \
    -n k802-batch --prepare "$restore" "$work/run/k802-batch $work/run" \
    -n cat --prepare true "cat $work/big.txt > $work/cat.out" \
    -n gawk --prepare true "LC_ALL=C gawk -f bench/rewrite.awk $work/big.txt > $work/awk.out"

peak() { # kilobytes of the largest resident set
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
    cat "$work/rss"
}
eval "$restore"
rss_batch=$(peak "$work/run/k802-batch" "$work/run")
rss_cat=$(peak cat "$work/big.txt")
rss_awk=$(LC_ALL=C peak gawk -f bench/rewrite.awk "$work/big.txt")

hyperfine --style basic --warmup 1 --runs "$runs" --export-csv "$work/points.csv" \
    -n points-10k --prepare "cp $work/points-10k.txt $work/run/JWC_TEMP.TXT" \
    "$work/run/k802-batch $work/run" \
    -n points-100k --prepare "cp $work/points-100k.txt $work/run/JWC_TEMP.TXT" \
    "$work/run/k802-batch $work/run"

echo
echo "== $(awk -v s="$size" 'BEGIN { printf "%.1f MB", s / 1e6 }'): 1,000,000 entities," \
    "100,000 points, 100,000 markers (medians of $runs runs)"
awk -F, -v s="$size" -v rb="$rss_batch" -v rc="$rss_cat" -v ra="$rss_awk" '
    NR == 1 { next }
    { rss = $1 == "k802-batch" ? rb : $1 == "cat" ? rc : ra
      printf "%-11s %8.3f s %8.1f MB/s   cpu %7.3f s   peak %7.1f MB = %.2f x the file\n",
             $1, $4, s / 1e6 / $4, $5 + $6, rss / 1024, rss * 1024 / s
      t[$1] = $4; c[$1] = $5 + $6 }
    END { printf "k802-batch / gawk: %.2f (cpu %.2f)   k802-batch / cat: %.1f\n",
                 t["k802-batch"] / t["gawk"], c["k802-batch"] / c["gawk"],
                 t["k802-batch"] / t["cat"] }' "$work/big.csv"
awk -F, 'NR > 1 { t[$1] = $4 }
    END { printf "points only: 10,000 %.3f s, 100,000 %.3f s, ratio %.1f (linear: about 10)\n",
                 t["points-10k"], t["points-100k"], t["points-100k"] / t["points-10k"] }' \
    "$work/points.csv"

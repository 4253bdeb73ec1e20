#!/usr/bin/env bash
# What hostile files cost k802-batch: a k802.dat of seven lines and 100 MB of line breaks, a 3 GB
# sparse k802.dat of NULs, and an exchange file whose 4 MB font name stands before 100 texts. Each
# should cost next to nothing: the settings file is read no further than its lines need, and a
# font name longer than any face name refuses the file (exit 4). Prints, per case, the exit code
# and the median of RUNS runs of wall time, cpu (user + system) and peak resident memory (GNU
# time); with BASELINE set to another k802-batch the same for it, in turns.
#   bench/hostile-bench.sh      (BUILD=build/default RUNS=3 BASELINE= by default)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build/default}
runs=${RUNS:-3}
baseline=${BASELINE:-}
cmake --build "$build" --target k802-batch >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/k802-hostile.XXXXXX")
trap 'rm -rf "$work"' EXIT
sample=examples/JWC_TEMP.TXT

# One folder per case and program: the program, the host's file and the case's k802.dat.
make_case() { # name program index
    local dir=$work/$1-$3
    mkdir -p "$dir"
    cp "$2" "$dir/k802-batch"
    cp "$sample" "$dir/JWC_TEMP.TXT"
    case $1 in
    dat-breaks)
        printf '50\r\n50\r\n1\r\n1\r\n0\r\n-1\r\n0.2\r\n' >"$dir/k802.dat"
        head -c 100000000 /dev/zero | tr '\0' '\n' >>"$dir/k802.dat"
        ;;
    dat-nuls) truncate -s 3G "$dir/k802.dat" ;;
    font)
        { printf 'cn$'; head -c 4194304 /dev/zero | tr '\0' 'F'; printf '\r\n'
          for _ in $(seq 100); do printf 'ch 0 0 1 0 "A\r\n'; done
          printf 'pt 1 1\r\n'; } >"$dir/JWC_TEMP.TXT"
        ;;
    esac
    cp "$dir/JWC_TEMP.TXT" "$dir/host.txt"
    echo "$dir"
}

# One run: prints "exit wall cpu peak-kB".
run_once() {
    local dir=$1
    cp "$dir/host.txt" "$dir/JWC_TEMP.TXT"
    local code=0
    /usr/bin/time -f '%e %U %S %M' -o "$dir/time" "$dir/k802-batch" "$dir" >/dev/null 2>&1 || code=$?
    # GNU time puts a line of its own before the figures when the exit is not 0.
    read -r wall user sys peak < <(tail -1 "$dir/time")
    echo "$code $wall $(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.2f", u + s}') $peak"
}

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

programs=("$build/app/batch/k802-batch")
[ -z "$baseline" ] || programs+=("$baseline")
printf '%-12s %-28s %4s %9s %9s %10s\n' case program exit wall/s cpu/s peak/kB
for name in dat-breaks dat-nuls font; do
    dirs=()
    for i in "${!programs[@]}"; do dirs+=("$(make_case "$name" "${programs[$i]}" "$i")"); done
    for d in "${dirs[@]}"; do : >"$d/runs"; done
    for _ in $(seq "$runs"); do
        for d in "${dirs[@]}"; do run_once "$d" >>"$d/runs"; done
    done
    for i in "${!dirs[@]}"; do
        d=${dirs[$i]}
        printf '%-12s %-28s %4s %9s %9s %10s\n' "$name" "${programs[$i]: -28}" \
            "$(awk '{print $1}' "$d/runs" | sort -u | tr '\n' ' ')" \
            "$(awk '{print $2}' "$d/runs" | median)" "$(awk '{print $3}' "$d/runs" | median)" \
            "$(awk '{print $4}' "$d/runs" | median)"
        rm -f "$d/k802.dat"
    done
done

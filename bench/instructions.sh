#!/usr/bin/env bash
# Instructions per output byte of each generator run the benchmarks race, counted in
# user space by callgrind: a figure the machine's disk, caches and load do not move,
# unlike the times. The whole process is counted, start-up and the dynamic loader
# included, and the functions that take the most are listed.
#   bench/instructions.sh BIN_DIR
set -euo pipefail
bin=$(cd "${1:?the folder of the built programs}" && pwd)
if ! command -v valgrind >/dev/null; then
    echo "instructions: valgrind is not installed; skipped"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The inputs of the benchmarks: a 13 x 13 net sampled 18 x 18 per patch, 4 points
# sampled 32766 times and 16386 points sampled twice per segment, written short, and
# again as other tools write them, with six decimals and magnitudes up to 1000.
awk 'BEGIN { for (r = 1; r <= 13; r++) for (c = 1; c <= 13; c++)
             printf "%d %d %d %.6g\n", (r - 1) * 13 + c, c, r, sin(c * 0.7) * cos(r * 0.5) }' >net.dat
for points in 4 16386; do
    awk -v k="$points" 'BEGIN { for (n = 1; n <= k; n++)
             printf "%d %.6g %.6g %.6g\n", n, n * 0.5, (n % 7) * 1.25, (n % 3) * 2.0
             print "Faces:" }' >"points$points.dat"
done

awk 'BEGIN { for (n = 1; n <= 16386; n++)
             printf "%d %.6f %.6f %.6f\n", n, 1000 * sin(n * 0.37), 1000 * cos(n * 0.23),
                    500 * sin(n * 0.011) * cos(n * 0.7)
             print "Faces:" }' >realistic16386.dat

count() { # name program answers output
    local name=$1 program=$2 answers=$3 output=$4
    valgrind --tool=callgrind --callgrind-out-file=cg.out "$bin/$program" <<<"$answers" \
        >/dev/null 2>cg.log
    local total bytes
    total=$(awk '/^(summary|totals):/ { print $2; exit }' cg.out)
    bytes=$(stat -c %s "$output")
    awk -v n="$name" -v t="$total" -v b="$bytes" \
        'BEGIN { printf "%-28s %12d instructions %9d bytes %6.2f per byte\n", n, t, b, t / b }'
    # The functions that take the most, with what they call, as a share of the whole.
    callgrind_annotate cg.out 2>/dev/null | sed 's/(anonymous namespace)/{anon}/g' |
        sed -n '/file:function/,$p' | grep -E '^ *[0-9,]+ \(' | head -n 6 |
        sed -E 's/^ *[0-9,]+ \( *([0-9.]+%)\) +[^:]*:([^(\[]*).*/    \1  \2/' || true
}

count "merisk 13x13, 18x18" merisk $'13 13\nnet.dat\nsurf.dat\n18 18' surf.dat
count "kavlen 4 points, N=32766" kavlen $'points4.dat\ncurve4.dat\n32766' curve4.dat
count "kavlen 16386 points, N=2" kavlen $'points16386.dat\ncurve16386.dat\n2' curve16386.dat
count "kavlen 16386 6-decimal, N=2" kavlen $'realistic16386.dat\ncurve-realistic.dat\n2' \
    curve-realistic.dat

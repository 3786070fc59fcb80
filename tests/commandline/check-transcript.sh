#!/usr/bin/env bash
# The demo's transcripts: each answer fed from a file shows after its prompt, answers
# left over when a program stops early are dropped without a hang, and the program's
# status comes through.
# Usage: check-transcript.sh SOURCE BIN
set -uo pipefail
src=$1 bin=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$src/examples/net5x4.dat" "$tmp/"
status=0

# A program slow to ask: an answer sent before the prompt would show before it.
cat >"$tmp/slow" <<'SLOW'
#!/usr/bin/env bash
sleep 0.5
printf 'Name: '
read -r name
printf 'Hello %s\n' "$name"
SLOW
chmod +x "$tmp/slow"

# name | program | answers | expected status | expected transcript
check() {
    local name=$1 prog=$2 answers=$3 want=$4 expected=$5 got rc
    printf '%b' "$answers" >"$tmp/answers"
    [[ $prog == /* ]] || prog=$bin/$prog
    got=$(cd "$tmp" && timeout 60 bash "$src/scripts/transcript.sh" "$tmp/answers" "$prog")
    rc=$?
    if [ $rc -ne "$want" ] || [ "$got" != "$(printf '%b' "$expected")" ]; then
        echo "FAIL $name: status $rc (want $want), transcript:" >&2
        printf '%s\n' "$got" >&2
        status=1
    fi
}

check dialogue merisk '5 4\nnet5x4.dat\nsurface5x4.dat\n4 4\n' 0 \
    '$ merisk\nEnter m and n (both at least 4): 5 4\nInput file:   net5x4.dat\nOutput file:  surface5x4.dat\nEnter M and N: 4 4\n  i   j\n  2   2\n  2   3'
check stops_early merisk '5 4\nmissing.dat\nout.dat\n4 4\n' 1 \
    '$ merisk\nEnter m and n (both at least 4): 5 4\nInput file:   missing.dat\nNo such file'
check asks_nothing orbane 'never read\n' 0 \
    '$ orbane\nA sphere (with radius 1) is approximated\nby an object with 80 triangular bounding\nfaces. The results are written to the \nobject file ORBANE.DAT (which is read by VESTIL.'
check slow_prompt "$tmp/slow" 'Ada\n' 0 '$ slow\nName: Ada\nHello Ada'
exit $status

#!/usr/bin/env bash
# The bash completion scripts as a shell uses them: each case sources a program's
# script in a plain bash (no bash-completion package), sets the words of a command line
# being typed, calls the program's function and compares what it offers.
# Usage: check-completion.sh SCRIPTS   (the folder of built scripts)
# Status: 0 every case offers what it should, 1 one does not, 2 usage.
set -uo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: check-completion.sh SCRIPTS" >&2
    exit 2
fi
scripts=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch net.dat curve.DAT shot.png page.html model.obj notes.txt
mkdir pictures

status=0
# offers PROGRAM WORD... -- EXPECTED: the last word is the one being completed.
offers() {
    local program=$1 words=() expected got
    shift
    while [ "$1" != -- ]; do
        words+=("$1")
        shift
    done
    shift
    expected="$*"
    got=$(bash -c 'source "$1/$2"; shift 2; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1));
                   _'"$program"'; echo "${COMPREPLY[*]}"' _ "$scripts" "$program" \
        "$program" "${words[@]}" | tr ' ' '\n' | sort | tr '\n' ' ')
    got=${got% }
    expected=$(echo "$expected" | tr ' ' '\n' | sort | tr '\n' ' ')
    expected=${expected% }
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $program ${words[*]}: offered '$got', not '$expected'" >&2
        status=1
    fi
}

offers vestil --lines "" -- all front visible
offers vestil --lines = f -- front
offers vestil --format p -- png pdf ply
offers vestil --color=bl -- black blue
offers vestil --output "" -- shot.png page.html pictures
offers vestil --export "" -- net.dat curve.DAT model.obj pictures
offers vestil --size "" --
offers vestil --li -- --lines --line-width
offers vestil "" -- net.dat curve.DAT shot.png page.html model.obj notes.txt pictures
offers merisk --s -- --size --steps
offers merisk --size 4x4 "" -- net.dat curve.DAT shot.png page.html model.obj notes.txt pictures
offers merisk --steps "" --
offers kavlen - -- --steps -q -h --help --version
offers orbane --output "" -- net.dat curve.DAT shot.png page.html model.obj notes.txt pictures
offers orbane "" --
offers tolvar --v -- --version

# Each script registers its program's function and nothing needs more than bash.
for program in tolvar merisk kavlen orbane vestil; do
    line=$(bash -c 'source "$1"; complete -p "$2"' _ "$scripts/$program" "$program" 2>&1)
    [ "$line" = "complete -F _$program $program" ] || {
        echo "FAIL: $program registers '$line'" >&2
        status=1
    }
done
exit $status

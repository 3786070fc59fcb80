#!/usr/bin/env bash
# merisk turns the example 5 x 4 control net into a surface, answering its dialogue
# from examples/net5x4.answers (net5x4.dat in, surface5x4.dat out, M = N = 4); each
# answer shows after its prompt, as typed.
set -euo pipefail
bin=$1 root=$2 out=$3
cd "$out"
cp "$root/examples/net5x4.dat" net5x4.dat
# The output must not be left over from an earlier run, or a failure could pass unseen.
rm -f surface5x4.dat
bash "$root/scripts/transcript.sh" "$root/examples/net5x4.answers" "$bin/merisk"
echo
echo "Surface written to $out/surface5x4.dat ($(wc -l <surface5x4.dat) lines)."

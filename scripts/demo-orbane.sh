#!/usr/bin/env bash
# orbane takes no input: it prints its banner and writes ORBANE.DAT where it runs.
set -euo pipefail
bin=$1 root=$2 out=$3
cd "$out"
rm -f ORBANE.DAT
bash "$root/scripts/transcript.sh" /dev/null "$bin/orbane"
echo "Sphere written to $out/ORBANE.DAT ($(wc -l <ORBANE.DAT) lines)."

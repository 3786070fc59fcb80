#!/usr/bin/env bash
# orbane takes no input: it prints its banner and writes ORBANE.DAT where it runs.
set -euo pipefail
bin=$1 out=$3
cd "$out"
"$bin/orbane"
echo "Sphere written to $out/ORBANE.DAT ($(wc -l <ORBANE.DAT) lines)."

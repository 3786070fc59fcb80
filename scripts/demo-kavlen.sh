#!/usr/bin/env bash
# kavlen turns the vertices of an object file into a smooth curve: first the 42
# vertices of the sphere that orbane wrote, so one generator feeds another, then a
# helix from examples/. The answers come from here-strings.
set -euo pipefail
bin=$1 root=$2 out=$3
cd "$out"

"$bin/kavlen" <<<"ORBANE.DAT ORBCURVE.DAT 8"
echo
echo "Curve through the sphere's vertices written to $out/ORBCURVE.DAT ($(wc -l <ORBCURVE.DAT) lines)."

cp "$root/examples/points-helix.dat" points-helix.dat
"$bin/kavlen" <<<"points-helix.dat HELIX.DAT 4"
echo
echo "Curve along the helix written to $out/HELIX.DAT ($(wc -l <HELIX.DAT) lines)."

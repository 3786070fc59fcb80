#!/usr/bin/env bash
# kavlen turns the vertices of an object file into a smooth curve: first the 42
# vertices of the sphere that orbane wrote, so one generator feeds another, then a
# helix from examples/. Each answer shows after its prompt, as typed.
set -euo pipefail
bin=$1 root=$2 out=$3
cd "$out"
rm -f ORBCURVE.DAT HELIX.DAT

bash "$root/scripts/transcript.sh" <(printf '%s\n' ORBANE.DAT ORBCURVE.DAT 8) "$bin/kavlen"
echo "Curve through the sphere's vertices written to $out/ORBCURVE.DAT ($(wc -l <ORBCURVE.DAT) lines)."
echo

cp "$root/examples/points-helix.dat" points-helix.dat
bash "$root/scripts/transcript.sh" <(printf '%s\n' points-helix.dat HELIX.DAT 4) "$bin/kavlen"
echo "Curve along the helix written to $out/HELIX.DAT ($(wc -l <HELIX.DAT) lines)."

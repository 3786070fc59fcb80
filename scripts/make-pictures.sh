#!/usr/bin/env bash
# Draws the README's pictures of the generated models into docs/models/, each made by
# the kit's own programs and drawn by vestil --output: the sphere of orbane, the demo's
# merisk surface, and the kavlen curve along the example helix, then the surface with its
# control net and the curve with its control polygon; and, where Chromium and the
# browser tests' tools are installed, the surface's web page as a browser shows it.
#   scripts/make-pictures.sh [BIN]    BIN defaults to build/bin
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
pictures="$root/docs/models"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$pictures"
cd "$work"

"$bin/orbane" >/dev/null </dev/null
cp "$root/examples/net5x4.dat" net5x4.dat
"$bin/merisk" <"$root/examples/net5x4.answers" >/dev/null
cp "$root/examples/points-helix.dat" points-helix.dat
"$bin/kavlen" <<<"points-helix.dat HELIX.DAT 4" >/dev/null

"$bin/vestil" --output "$pictures/orbane.png" ORBANE.DAT
"$bin/vestil" --output "$pictures/surface.png" surface5x4.dat
"$bin/vestil" --output "$pictures/curve.png" HELIX.DAT
# merisk surface, and the kavlen curve along the example helix, then the surface with its
# control net and the curve with its control polygon; and, where Chromium and the
# browser tests' tools are installed, the surface's web page as a browser shows it.

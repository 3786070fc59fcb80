#!/usr/bin/env bash
# Draws the README's pictures of the generated models into docs/models/, each made by
# the kit's own programs and drawn by vestil --output: the sphere of orbane, the demo's
# merisk surface, and the kavlen curve along the example helix, then the surface with its
# control net and the curve with its control polygon; and, where Chromium and the
# browser tests' tools are installed, the surface's web page and its workbench page as a
# browser shows them.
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
# The B-splines with what controls them: the surface with its net, the curve with its
# control polygon, each file in a colour of its own.
"$bin/vestil" --output "$pictures/surface-net.png" --net 5x4 surface5x4.dat net5x4.dat
"$bin/vestil" --output "$pictures/curve-polygon.png" --polygon HELIX.DAT points-helix.dat
# An edit, as vestil --edit saves one: point 8 of the net raised by 1.5, and the surface
# merisk makes of the new net with the same steps, before and after.
awk '$1 == 8 { $4 = sprintf("%f", $4 + 1.5) } { print }' net5x4.dat >edited5x4.dat
"$bin/merisk" <<<$'5 4\nedited5x4.dat\nedited-surface.dat\n4 4' >/dev/null
"$bin/vestil" --output "$pictures/edit-before.png" --size 320x240 --net 5x4 surface5x4.dat \
    net5x4.dat
"$bin/vestil" --output "$pictures/edit-after.png" --size 320x240 --net 5x4 edited-surface.dat \
    edited5x4.dat
echo "Pictures written to $pictures: orbane.png surface.png curve.png surface-net.png" \
    "curve-polygon.png edit-before.png edit-after.png"

if [ -x "${KIT_CHROMIUM:-/usr/bin/chromium}" ] && [ -d "$root/tests/browser/node_modules/puppeteer-core" ]; then
    "$bin/vestil" --output surface.html --size 480x360 --net 5x4 surface5x4.dat net5x4.dat
    node "$root/scripts/page-screenshot.mjs" surface.html "$pictures/page.png"
    # The workbench page with point 8 picked (Tab eight times) and raised 30 pixels.
    "$bin/vestil" --edit --output edit.html --size 480x360 --net 5x4 --surface surface5x4.dat \
        net5x4.dat
    raise=()
    for _ in $(seq 30); do raise+=(Shift+ArrowUp); done
    node "$root/scripts/page-screenshot.mjs" edit.html "$pictures/workbench.png" \
        Tab Tab Tab Tab Tab Tab Tab Tab "${raise[@]}"
    echo "The web pages' pictures written to $pictures: page.png workbench.png"
fi

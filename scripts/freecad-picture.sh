#!/usr/bin/env bash
# Draws docs/models/freecad.png: the example net exported by vestil as STEP, opened in
# FreeCAD (headless, freecadcmd), its face tessellated there and written as a mesh,
# and that mesh drawn by vestil with the control net over it. What FreeCAD shows is the
# exact spline, so the picture is the surface merisk makes from the same net.
#   scripts/freecad-picture.sh [BIN]    BIN defaults to build/bin
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
freecad=$(command -v freecadcmd || true)
if [ -z "$freecad" ]; then
    echo "freecad-picture.sh: freecadcmd is not installed (Debian's freecad)" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/net5x4.dat" "$work/net5x4.dat"
cd "$work"
"$bin/vestil" --export surface.step --net 5x4 net5x4.dat
# FreeCAD keeps its settings under HOME; the run leaves none behind.
HOME=$work KIT_CAD_FILE=$work/surface.step KIT_CAD_MESH=$work/freecad.obj \
    "$freecad" "$root/scripts/freecad-picture.py" >freecad.log 2>&1 || {
    cat freecad.log >&2
    exit 1
}
# FreeCAD's coordinates are the kit's, z up.
"$bin/vestil" --output "$root/docs/models/freecad.png" --up z --net 5x4 freecad.obj net5x4.dat
echo "Picture written to $root/docs/models/freecad.png"

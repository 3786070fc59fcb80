#!/usr/bin/env bash
# vestil shows what the other steps wrote: the sphere, the surface and the two curves,
# one window after another (q, Esc or closing the window goes on to the next). Without
# a usable display, or with no one at the terminal to close the windows, it draws them
# as pictures into the demo folder instead. Either way it writes the surface as a web
# page that turns in any browser, with its control net, and the net as a workbench page
# to shape the surface in a browser.
set -euo pipefail
bin=$1 out=$3
cd "$out"
models=(ORBANE.DAT surface5x4.dat ORBCURVE.DAT HELIX.DAT)

"$bin/vestil" --output surface.html --net 5x4 surface5x4.dat net5x4.dat
echo "The surface with its control net as a web page, to open in a browser: $out/surface.html"
"$bin/vestil" --edit --net 5x4 --surface surface5x4.dat --output edit.html net5x4.dat
echo "The net as a workbench in a browser (drag a point, s downloads): $out/edit.html"

if [ -t 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Each model opens in a window: the arrows or a drag turn it, h shows the keys,"
    echo "q goes on to the next."
    # The first window tells whether the display can be used at all.
    if "$bin/vestil" "${models[0]}"; then
        for m in "${models[@]:1}"; do
            "$bin/vestil" "$m"
        done
        exit 0
    fi
    echo "The display cannot be used; drawing pictures instead."
fi

pictures=()
for m in "${models[@]}"; do
    picture=$(echo "${m%.*}" | tr '[:upper:]' '[:lower:]').png
    "$bin/vestil" --output "$picture" "$m"
    pictures+=("$picture")
done
echo "No window: the models are drawn into $out: ${pictures[*]}"

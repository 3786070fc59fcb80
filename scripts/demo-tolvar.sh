#!/usr/bin/env bash
# tolvar shows its eight scenes in a window where a display exists (press Enter in the
# terminal, or any key in the window, after each scene). Without one, or when the
# display cannot be used (tolvar then ends with status 1), it draws them all the same,
# through SDL's offscreen driver asked for by name, and saves the four pages as
# pictures in the demo folder. When standard input is not a terminal every wait passes
# at end of input, so an unattended run never hangs.
set -uo pipefail
bin=$1 root=$2 out=$3
cd "$out"

offscreen() {
    rm -f page-[1-4].png
    echo "\$ SDL_VIDEODRIVER=offscreen TOLVAR_SNAPSHOT_DIR=$out tolvar </dev/null"
    SDL_VIDEODRIVER=offscreen TOLVAR_SNAPSHOT_DIR=$out "$bin/tolvar" </dev/null || exit 1
    echo "No display here: the four pages were drawn offscreen and saved as"
    for page in page-1.png page-2.png page-3.png page-4.png; do
        [ -f "$page" ] || { echo "tolvar saved no $page" >&2; exit 1; }
        echo "  $out/$page"
    done
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
    offscreen
    exit 0
fi
if [ -t 0 ]; then
    echo "Press Enter (or a key in the window) after each scene."
    "$bin/tolvar"
else
    "$bin/tolvar" </dev/null
fi
status=$?
if [ "$status" -eq 1 ]; then
    offscreen
    exit 0
fi
exit "$status"

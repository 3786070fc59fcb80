#!/usr/bin/env bash
# tolvar shows its eight scenes in a window where a display exists (press Enter in the
# terminal, or any key in the window, after each scene); without one it says so itself.
# When standard input is not a terminal every wait passes at end of input, so an
# unattended run never hangs.
set -euo pipefail
bin=$1
if [ -t 0 ]; then
    echo "Press Enter (or a key in the window) after each scene."
    exec "$bin/tolvar"
else
    exec "$bin/tolvar" </dev/null
fi

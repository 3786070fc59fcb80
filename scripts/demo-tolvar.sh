#!/usr/bin/env bash
# tolvar shows its eight scenes in a window where a display exists (press Enter in the
# terminal, or any key in the window, after each scene); without one it says so itself
# and ends with status 1, which the demonstration takes as "nothing to show here".
# When standard input is not a terminal every wait passes at end of input, so an
# unattended run never hangs.
set -uo pipefail
bin=$1
if [ -t 0 ]; then
    echo "Press Enter (or a key in the window) after each scene."
    "$bin/tolvar"
else
    "$bin/tolvar" </dev/null
fi
status=$?
if [ "$status" -eq 1 ]; then
    echo "(tolvar could not start its graphics screen; skipped)"
    exit 0
fi
exit "$status"

#!/usr/bin/env bash
# The README's commands as a newcomer types them: a scratch copy of the project with
# the built programs in build/bin, make demo's folder made by its own script, then
# every fenced block marked `sh` run in order in one shell from the project's folder,
# each command required to succeed. Blocks marked `sh window` open a window and are
# left out. Afterwards nothing may have been written beside the sources: only demo/
# (which git ignores) may have changed.
# Usage: check-readme.sh SOURCE BIN
set -euo pipefail
src=$1 bin=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The files the commands may reach: the README, the examples, the demo's scripts.
cp -r "$src/README.md" "$src/examples" "$src/scripts" "$scratch/"
mkdir -p "$scratch/build"
ln -s "$bin" "$scratch/build/bin"
before=$(cd "$scratch" && find . -path ./demo -prune -o -print | sort)

# No display: the demo draws pictures, as it does on a server.
unset DISPLAY WAYLAND_DISPLAY
(cd "$scratch" && bash scripts/demo.sh build/bin >demo.log 2>&1) || {
    cat "$scratch/demo.log" >&2
    echo "FAIL: make demo's script failed" >&2
    exit 1
}
rm "$scratch/demo.log"

# The runnable blocks, in order, each command echoed as it runs.
awk '
    /^```/ && !inside { inside = 1; run = ($0 ~ /^```sh[ \t]*$/); next }
    /^```/ && inside { inside = 0; next }
    inside && run { print }
' "$scratch/README.md" >"$scratch/.readme-commands.sh"
if ! grep -q . "$scratch/.readme-commands.sh"; then
    echo "FAIL: the README has no block marked sh" >&2
    exit 1
fi
if ! (cd "$scratch" && bash -euxo pipefail .readme-commands.sh) >"$scratch/.readme.log" 2>&1; then
    cat "$scratch/.readme.log" >&2
    echo "FAIL: a README command failed (the last one echoed above)" >&2
    exit 1
fi
rm "$scratch/.readme-commands.sh" "$scratch/.readme.log"

after=$(cd "$scratch" && find . -path ./demo -prune -o -print | sort)
if [ "$before" != "$after" ]; then
    echo "FAIL: the README's commands wrote outside demo/:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    exit 1
fi
echo "the README's commands ran as typed"

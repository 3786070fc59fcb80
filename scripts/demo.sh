#!/usr/bin/env bash
# Runs the kit once, each program on what it needs, in demo/ at the project's root.
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/demo"
mkdir -p "$out"
cd "$out"

# Each program has its own demo step, run in this order when it exists.
for prog in orbane merisk kavlen tolvar vestil; do
    step="$root/scripts/demo-$prog.sh"
    if [ -f "$step" ]; then
        echo
        echo "=== $prog ==="
        bash "$step" "$bin" "$root" "$out"
    fi
done

echo
echo "The programs are in $bin. To run them by name, as the README does:"
echo "  export PATH=$bin:\$PATH"

#!/usr/bin/env bash
# Runs every benchmark that was built, from a scratch folder, then counts the
# generators' instructions per output byte (bench/instructions.sh).
set -euo pipefail
bin=$(cd "${1:-build-bench}/bin" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for b in "$bin"/bench_*; do
    [ -x "$b" ] || continue
    echo "=== $(basename "$b") ==="
    "$b" --benchmark_counters_tabular=true
done
echo "=== instructions per output byte ==="
bash "$here/instructions.sh" "$bin"

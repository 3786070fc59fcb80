#!/usr/bin/env bash
# Runs every benchmark that was built, from a scratch folder, then counts the
# generators' instructions per output byte (bench/instructions.sh).
set -euo pipefail
bin=$(cd "${1:-build-bench}/bin" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# f3d, raced by bench_vestil, renders through OpenGL and needs a display: a virtual one
# when there is none.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    display=:$((100 + $$ % 100))
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
    export DISPLAY=$display
    sleep 1
fi
for b in "$bin"/bench_*; do
    [ -x "$b" ] || continue
    echo "=== $(basename "$b") ==="
    "$b" --benchmark_counters_tabular=true
done
echo "=== instructions per output byte ==="
bash "$here/instructions.sh" "$bin"
# vestil's web page opened in headless Chromium, with the browser tests' own tools.
if [ -x "${KIT_CHROMIUM:-/usr/bin/chromium}" ] && [ -d "$here/../tests/browser/node_modules/puppeteer-core" ]; then
    echo "=== page_bench ==="
    node "$here/page_bench.mjs" "$bin"
else
    echo "=== page_bench: skipped, chromium or puppeteer-core missing (scripts/install-deps.sh) ==="
fi

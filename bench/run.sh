#!/usr/bin/env bash
# Runs every benchmark that was built, from a scratch folder, then counts the
# generators' instructions per output byte (bench/instructions.sh).
#   bench/run.sh [BUILD] [--smoke]
# --smoke runs each benchmark once, for the shortest time, and fails when one of them
# reports an error other than a missing peer: it checks that they build and run, not
# their speed (CI runs it, so a broken benchmark is seen the day it breaks).
set -euo pipefail
build=build-bench
smoke=0
for arg in "$@"; do
    case "$arg" in
    --smoke) smoke=1 ;;
    *) build=$arg ;;
    esac
done
bin=$(cd "$build/bin" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
# f3d, raced by bench_vestil, renders through OpenGL and needs a display: a virtual one
# when there is none.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    display=:$((100 + $$ % 100))
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    cleanup() { kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
    export DISPLAY=$display
    sleep 1
fi
flags=(--benchmark_counters_tabular=true --benchmark_out_format=json)
if [ "$smoke" -eq 1 ]; then
    export KIT_BENCH_SMOKE=1
    flags+=(--benchmark_min_time=0.001)
fi
benches=0
failed=0
for b in "$bin"/bench_*; do
    [ -x "$b" ] || continue
    name=$(basename "$b")
    echo "=== $name ==="
    benches=$((benches + 1))
    if [ "$smoke" -eq 1 ]; then
        "$b" "${flags[@]}" --benchmark_out="$work/$name.json"
        # A benchmark that skips itself for want of a peer (f3d, scipy, a display) is
        # no fault of the kit's; any other error is.
        if ! python3 - "$work/$name.json" <<'EOF'; then
import json, sys
errors = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("error_occurred")]
bad = [b for b in errors if "missing" not in b.get("error_message", "")]
for b in errors:
    print(("FAIL: " if b in bad else "skipped: ") + b["name"] + ": " + b.get("error_message", ""))
sys.exit(1 if bad else 0)
EOF
            failed=$((failed + 1))
        fi
    else
        "$b" "${flags[@]}" --benchmark_out="$work/$name.json"
    fi
    # bench_edit's figure is the window's side of the page's ratio (page_bench); a smoke
    # run hands it on too, so that the ratio's own path runs.
    if [ "$name" = bench_edit ]; then
        KIT_BENCH_EDIT_MS=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["benchmarks"][0]["real_time"])' "$work/$name.json")
        export KIT_BENCH_EDIT_MS
    fi
done
if [ "$benches" -eq 0 ]; then
    echo "no benchmark was built in $build (configure with -DKIT_BENCH=ON)" >&2
    exit 1
fi
echo "=== instructions per output byte ==="
if [ "$smoke" -eq 1 ]; then
    echo "skipped in a smoke run"
else
    bash "$here/instructions.sh" "$bin"
fi
# vestil's web page opened in headless Chromium, with the browser tests' own tools.
if [ -x "${KIT_CHROMIUM:-/usr/bin/chromium}" ] && [ -d "$here/../tests/browser/node_modules/puppeteer-core" ]; then
    echo "=== page_bench ==="
    KIT_PAGE_JSON="$work/page.json" node "$here/page_bench.mjs" "$bin" || failed=$((failed + 1))
else
    echo "=== page_bench: skipped, chromium or puppeteer-core missing (scripts/install-deps.sh test) ==="
fi
# The goals, each a ratio measured side by side in this run: the developer guide's speed
# table is this table.
# A smoke run prints it too, so that the table's own script is run; its figures then
# mean nothing.
echo "=== the goals ==="
python3 "$here/ratios.py" "$work" || failed=$((failed + 1))
if [ "$failed" -ne 0 ]; then
    echo "$failed benchmark programs failed" >&2
    exit 1
fi

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target]      (default 60)
# New corpus entries stay in build-fuzz/corpus; a crash, leak or failed property stops
# the run with a non-zero status and leaves the input in build-fuzz/findings. Copy such
# an input into tests/fuzz/corpus/<target>/ so `make test` replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/install-deps.sh fuzz
cmake -S . -B build-fuzz -DKIT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ ${CMAKE_FLAGS:-}
cmake --build build-fuzz -j "$(nproc)"
mkdir -p build-fuzz/findings
# Absolute paths: the program targets work in a private folder of their own.
root=$(pwd)
# Leaks inside the import library are its own; see the file.
export LSAN_OPTIONS=suppressions=$root/tests/fuzz/lsan.supp
total=0
for bin in build-fuzz/bin/fuzz_*; do
    name=${bin##*/fuzz_}
    work=$root/build-fuzz/corpus/$name
    mkdir -p "$work"
    echo "=== fuzz_$name for ${seconds}s ==="
    log=build-fuzz/$name.log
    if ! "$bin" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=4096 \
        -artifact_prefix="$root/build-fuzz/findings/$name-" "$work" "$root/tests/fuzz/corpus/$name" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz_$name found a fault; the input is in build-fuzz/findings/"
        exit 1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    echo "fuzz_$name: $runs executions, no finding"
    total=$((total + runs))
done
echo "fuzzing: $total executions in all, no finding"

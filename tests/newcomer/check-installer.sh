#!/usr/bin/env bash
# What each Makefile target would install, from the installer's dry run: make demo
# takes what building and running the kit needs and nothing only the tests use, and
# every target builds the kit.
# Usage: check-installer.sh SOURCE
set -uo pipefail
installer=$1/scripts/install-deps.sh
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}
list() { bash "$installer" --dry-run "$@"; }

demo=$(list demo) || fail "the dry run of demo failed"
for p in cmake g++ libsdl2-dev libpng-dev libassimp-dev wasi-libc libc++-dev-wasm32; do
    grep -qx "$p" <<<"$demo" || fail "make demo would not install $p, which the kit needs"
done
for p in libgtest-dev chromium blender lintian xvfb assimp-utils poppler-utils \
    librsvg2-bin libbenchmark-dev f3d python3-scipy; do
    grep -qx "$p" <<<"$demo" && fail "make demo would install $p, which only tests or benchmarks use"
done
grep -q '^npm:' <<<"$demo" && fail "make demo would install the browser tests' npm packages"

for target in test fuzz bench bench-smoke; do
    got=$(list "$target") || { fail "the dry run of $target failed"; continue; }
    for p in cmake g++ libsdl2-dev libpng-dev libassimp-dev; do
        grep -qx "$p" <<<"$got" || fail "$target would not install $p"
    done
done
testlist=$(list test)
for p in libgtest-dev chromium blender lintian xvfb; do
    grep -qx "$p" <<<"$testlist" || fail "make test would not install $p"
done
grep -qx extra-package <<<"$(list bench extra-package)" || fail "a package named after the target is not taken"
list nonsense >/dev/null 2>&1 && fail "an unknown target is taken"
exit $status

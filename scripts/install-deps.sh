#!/usr/bin/env bash
# Installs the Debian packages a target of the Makefile needs, and only those that are
# missing. Each list is said once, below, grouped by what needs it; a target takes the
# groups it names, so `make demo` installs what building and running the kit needs and
# nothing that only the tests use.
#
# Usage: install-deps.sh [--dry-run] TARGET [PACKAGE ...]
#   TARGET   demo | test | fuzz | bench | bench-smoke
#   PACKAGE  further Debian packages to install with the target's
#   --dry-run  print the packages the target would install, one a line, all of them
#              whether installed or not, and change nothing
# Works as root, or through sudo for another user. The test target also installs the
# npm packages the browser tests drive Chromium with, into tests/browser/node_modules,
# pinned by its package-lock.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Building the programs and running them.
build=(
    cmake make g++ pkg-config    # the build
    libsdl2-dev libsdl2-gfx-dev  # the graphics device and the viewer's window
    libpng-dev                   # pictures of pages and models
    libassimp-dev                # the viewer reads other tools' models through it
)
# The web pages' module: clang for wasm32-wasi, wasm-ld, the C and C++ libraries and
# the compiler's builtins. Without them vestil still builds, and writes no page.
page=(
    clang lld wasi-libc
    libc++-dev-wasm32 libc++abi-14-dev-wasm32
    libclang-rt-dev-wasm32
)
# The test suite, and the independent readers it checks the kit's output with.
tests=(
    libgtest-dev                 # the tests
    xvfb xauth libx11-dev        # a display for tolvar's tests and pictures; keys pressed in its window
    man-db groff-base            # manual pages rendered and checked
    dpkg-dev lintian             # the Debian package: its dependencies, its checks
    assimp-utils                 # an independent reader of the viewer's exports
    poppler-utils                # an independent reader of the viewer's PDF pictures
    libxml2-utils librsvg2-bin   # independent readers of the viewer's SVG pictures
    chromium                     # the browser the viewer's web pages are tested in
    blender python3-numpy        # makes the models other tools' files are tested with
    freecad                      # an independent reader of the viewer's STEP and IGES files
    libocct-data-exchange-dev libocct-modeling-data-dev # the viewer's STEP and IGES writer
)
# libFuzzer and the sanitizers' runtime for clang; OpenCASCADE, for STEP and IGES read
# back through the fence.
fuzz=(clang libclang-rt-14-dev libocct-data-exchange-dev libocct-modeling-data-dev)
# The benchmarks' library; the full run also races peers: a numpy and scipy script,
# f3d and assimp's own command (OpenCASCADE comes with the tests), and counts
# instructions with callgrind.
benchlib=(libbenchmark-dev)
peers=(python3 python3-numpy python3-scipy valgrind f3d assimp-utils)

if [ "${1:-}" = "--dry-run" ]; then
    dryrun=1
    shift
else
    dryrun=0
fi
target=${1:-}
shift || true
npmtools=0
case "$target" in
demo) packages=("${build[@]}" "${page[@]}") ;;
test) packages=("${build[@]}" "${page[@]}" "${tests[@]}") npmtools=1 ;;
fuzz) packages=("${build[@]}" "${fuzz[@]}") ;;
bench) packages=("${build[@]}" "${page[@]}" "${tests[@]}" "${benchlib[@]}" "${peers[@]}") npmtools=1 ;;
bench-smoke) packages=("${build[@]}" "${page[@]}" "${tests[@]}" "${benchlib[@]}") npmtools=1 ;;
*)
    echo "usage: install-deps.sh [--dry-run] demo|test|fuzz|bench|bench-smoke [PACKAGE ...]" >&2
    exit 2
    ;;
esac
packages+=("$@")
# Node.js runs the browser tests; a machine that has it from elsewhere keeps it.
if [ "$npmtools" -eq 1 ] && ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
fi

if [ "$dryrun" -eq 1 ]; then
    printf '%s\n' "${packages[@]}"
    [ "$npmtools" -eq 0 ] || echo "npm: tests/browser/package-lock.json"
    exit 0
fi

# puppeteer-core alone, which never downloads a browser of its own. Installed again
# only when the lock file changed since the last install.
browsertools() {
    [ "$npmtools" -eq 1 ] || return 0
    local dir="$root/tests/browser"
    if cmp -s "$dir/package-lock.json" "$dir/node_modules/.kit-installed-lock"; then
        return 0
    fi
    echo "Installing the browser tests' npm packages into $dir/node_modules"
    (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    cp "$dir/package-lock.json" "$dir/node_modules/.kit-installed-lock"
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    browsertools
    exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
browsertools

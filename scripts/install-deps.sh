#!/usr/bin/env bash
# Installs the Debian packages the kit needs to build, test and run, and only those
# that are missing, with any further packages named on the command line (make bench
# names what only its peer script needs). Works as root, or through sudo for another
# user. Then the npm packages the browser tests drive Chromium with, into
# tests/browser/node_modules, pinned by its package-lock.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
    cmake make g++ pkg-config    # the build
    libgtest-dev                 # tests
    libbenchmark-dev             # bench/
    clang libclang-rt-14-dev     # fuzz targets (libFuzzer, sanitizers)
    lld wasi-libc                # the web page's module: wasm-ld and the C library,
    libc++-dev-wasm32            # the C++ library (with its ABI library)
    libclang-rt-dev-wasm32       # and the compiler's builtins, for wasm32-wasi
    libsdl2-dev libsdl2-gfx-dev  # the graphics device
    libpng-dev                   # pictures of pages
    xvfb xauth                   # a display for tolvar's tests and pictures
    libx11-dev                   # tolvar's tests press keys in its window
    man-db groff-base            # manual pages rendered and checked
    dpkg-dev lintian             # the Debian package: its dependencies, its checks
    assimp-utils                 # an independent reader of the viewer's exports
    libassimp-dev                # the viewer reads other tools' models through it
    poppler-utils                # an independent reader of the viewer's PDF pictures
    libxml2-utils librsvg2-bin   # independent readers of the viewer's SVG pictures
    chromium                     # the browser the viewer's web pages are tested in
    blender python3-numpy        # makes the models other tools' files are tested with
    "$@"
)
# Node.js runs the browser tests; a machine that has it from elsewhere keeps it.
if ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
fi

# puppeteer-core alone, which never downloads a browser of its own. Installed again
# only when the lock file changed since the last install.
browsertools() {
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

#!/usr/bin/env bash
# Installs the Debian packages the kit needs to build, test and run, and only those
# that are missing, with any further packages named on the command line (make bench
# names what only its peer script needs). Works as root, or through sudo for another
# user.
set -euo pipefail

packages=(
    cmake make g++ pkg-config    # the build
    libgtest-dev                 # tests
    libbenchmark-dev             # bench/
    clang libclang-rt-14-dev     # fuzz targets (libFuzzer, sanitizers)
    libsdl2-dev libsdl2-gfx-dev  # the graphics device
    libpng-dev                   # pictures of pages
    xvfb xauth                   # a display for tolvar's tests and pictures
    libx11-dev                   # tolvar's tests press keys in its window
    man-db groff-base            # manual pages rendered and checked
    dpkg-dev lintian             # the Debian package: its dependencies, its checks
    assimp-utils                 # an independent reader of the viewer's exports
    libassimp-dev                # the viewer reads other tools' models through it
    poppler-utils                # an independent reader of the viewer's PDF pictures
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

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

#!/usr/bin/env bash
# Builds the Debian package of a configured build folder (and the kit-cad package beside
# it, in a build with OpenCASCADE) and checks it as a user would
# meet it, without installing anything into this machine: lintian must find no error or
# warning, the file list must hold the programs, their manual pages, their bash
# completions and the doc files, the binaries must be stripped and the dependencies
# computed. The package is then unpacked into a temporary root with dpkg -x and its
# programs are run from there.
# Usage: check-package.sh BUILD
# Status: 0 the package is good, 1 a check failed, 2 usage.
set -uo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/CMakeCache.txt" ]; then
    echo "usage: check-package.sh BUILD   (a configured build folder)" >&2
    exit 2
fi
build=$1

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# A package left from an older version must not be the one checked.
rm -f "$build"/*.deb
if ! cmake --build "$build" --target package >"$build/package.log" 2>&1; then
    cat "$build/package.log" >&2
    echo "FAIL: the package could not be built" >&2
    exit 1
fi
# The kit's package, and in a build with vestil-cad the kit-cad package beside it.
debs=()
cads=()
for f in "$build"/*.deb; do
    [ -f "$f" ] || continue
    case $(dpkg-deb -f "$f" Package) in
    *-cad) cads+=("$f") ;;
    *) debs+=("$f") ;;
    esac
done
if [ ${#debs[@]} -ne 1 ] || [ ${#cads[@]} -gt 1 ]; then
    echo "FAIL: expected the kit's package and at most one -cad package in $build," \
        "found: ${debs[*]} ${cads[*]}" >&2
    exit 1
fi
deb=${debs[0]}
name=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
echo "== $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Section Depends

echo "== lintian"
# Run as root in CI, which lintian only remarks upon.
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
    fail "lintian reports errors or warnings"

echo "== contents"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
dpkg -x "$deb" "$root" || fail "dpkg -x failed"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libsdl2; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
for f in copyright changelog.gz; do
    [ -f "$root/usr/share/doc/$name/$f" ] || fail "usr/share/doc/$name/$f is missing"
done
[ -f "$root/usr/share/man/man5/objectfile.5.gz" ] || fail "objectfile(5) is missing"

programs=()
for bin in "$root"/usr/bin/*; do
    programs+=("$(basename "$bin")")
done
[ ${#programs[@]} -ge 5 ] || fail "only ${#programs[@]} programs in usr/bin"
for p in tolvar merisk kavlen orbane vestil; do
    [ -x "$root/usr/bin/$p" ] || fail "usr/bin/$p is missing"
done
for helper in vestil-window vestil-reader vestil-plyreader; do
    [ -x "$root/usr/libexec/kit/$helper" ] || fail "usr/libexec/kit/$helper is missing"
done
for p in "${programs[@]}"; do
    page=$root/usr/share/man/man1/$p.1.gz
    [ -f "$page" ] || fail "$p has no manual page"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$p.1: $warnings"
    readelf -S "$root/usr/bin/$p" | grep -Eq '\.(symtab|debug_info)' && fail "$p is not stripped"
    [ -f "$root/usr/share/bash-completion/completions/$p" ] || fail "$p has no bash completion"
done

if [ ${#cads[@]} -eq 1 ]; then
    cad=${cads[0]}
    echo "== $(basename "$cad")"
    dpkg-deb -f "$cad" Package Version Depends
    lintian --fail-on error,warning "$cad" 2> >(grep -v 'running with root privileges' >&2) ||
        fail "lintian reports errors or warnings on $(basename "$cad")"
    # OpenCASCADE is the CAD package's alone: the kit only recommends it.
    [[ $(dpkg-deb -f "$deb" Recommends) == *"$name-cad"* ]] ||
        fail "$name does not recommend $name-cad"
    [[ $depends != *libocct* ]] || fail "$name depends on OpenCASCADE: $depends"
    caddepends=$(dpkg-deb -f "$cad" Depends)
    [[ $caddepends == *libocct* ]] || fail "$name-cad does not depend on OpenCASCADE: $caddepends"
    [[ $caddepends == *"$name (= $version)"* ]] || fail "$name-cad does not depend on $name"
    dpkg -x "$cad" "$root" || fail "dpkg -x $(basename "$cad") failed"
    [ -x "$root/usr/libexec/kit/vestil-cad" ] || fail "usr/libexec/kit/vestil-cad is missing"
    [ -f "$root/usr/share/doc/$name-cad/copyright" ] || fail "$name-cad has no copyright"
fi

echo "== the unpacked programs"
work=$tmp/work
mkdir "$work"
for p in "${programs[@]}"; do
    exe=$root/usr/bin/$p
    out=$(cd "$work" && "$exe" --version) || fail "$p --version failed"
    [ "$out" = "$p $version" ] || fail "$p --version printed '$out', not '$p $version'"
    out=$(cd "$work" && "$exe" --help) || fail "$p --help failed"
    [[ $out == "Usage: $p"* ]] || [[ $out == "usage: $p"* ]] || fail "$p --help printed '$out'"
    (cd "$work" && "$exe" --no-such-option </dev/null >/dev/null 2>&1)
    [ $? -eq 2 ] || fail "$p refused an unknown argument without status 2"
    echo "$p: $out" | head -1
done
[ -z "$(ls -A "$work")" ] || fail "--help, --version or a usage error left files: $(ls -A "$work")"
(cd "$work" && "$root/usr/bin/orbane" >/dev/null) || fail "orbane failed"
if [ -f "$work/ORBANE.DAT" ]; then
    echo "orbane wrote ORBANE.DAT: $(wc -l <"$work/ORBANE.DAT") lines"
    [ "$(wc -l <"$work/ORBANE.DAT")" -eq 123 ] || fail "ORBANE.DAT is not 123 lines"
else
    fail "orbane wrote no ORBANE.DAT"
fi
(cd "$work" && "$root/usr/bin/vestil" --output orb.png ORBANE.DAT) || fail "vestil --output failed"
[ -s "$work/orb.png" ] || fail "vestil drew no picture"
# Without a display the hand-over to the window program must still find it.
msg=$(cd "$work" && DISPLAY= WAYLAND_DISPLAY= "$root/usr/bin/vestil" ORBANE.DAT 2>&1 >/dev/null)
[[ $msg == *"use --output"* && $msg != *"No such file"* ]] ||
    fail "vestil did not reach its window program: $msg"
echo "vestil drew ORBANE.DAT and found its window program"
if [ ${#cads[@]} -eq 1 ]; then
    cp "$(dirname "$0")/../examples/net5x4.dat" "$work/net5x4.dat"
    (cd "$work" && "$root/usr/bin/vestil" --export net.step --net 5x4 net5x4.dat) ||
        fail "vestil did not write STEP through its unpacked vestil-cad"
    head -c 13 "$work/net.step" | grep -q 'ISO-10303-21;' || fail "net.step is no STEP file"
    echo "vestil wrote STEP through the unpacked vestil-cad"
fi

[ $status -eq 0 ] && echo "package $(basename "$deb") is good"
exit $status

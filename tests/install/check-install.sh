#!/usr/bin/env bash
# Installs a built tree into a temporary DESTDIR, as `make install` would, and checks
# what lands where: the programs, their manual pages and bash completions, the file
# format page, the doc folder (copyright, changelog, examples, pictures) and nothing
# else. Then it runs the
# installed programs from there. A second install with another prefix must move
# everything with it.
# Usage: check-install.sh BUILD VERSION PROGRAM...
# Status: 0 all present and running, 1 a check failed, 2 usage.
set -uo pipefail

if [ $# -lt 3 ] || [ ! -d "$1" ]; then
    echo "usage: check-install.sh BUILD VERSION PROGRAM..." >&2
    exit 2
fi
build=$1 version=$2
shift 2
programs=("$@")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

root=$tmp/root
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    fail "cmake --install failed"
    exit 1
fi

doc=usr/share/doc/kit
expected=(
    usr/share/man/man5/objectfile.5.gz
    "$doc/copyright" "$doc/changelog.gz"
    "$doc/examples/net5x4.dat" "$doc/examples/net5x4.answers" "$doc/examples/points-helix.dat"
    "$doc/tolvar/page-1.png" "$doc/tolvar/page-2.png" "$doc/tolvar/page-3.png"
    "$doc/tolvar/page-4.png"
)
completions=usr/share/bash-completion/completions
for p in "${programs[@]}"; do
    expected+=("usr/bin/$p" "usr/share/man/man1/$p.1.gz" "$completions/$p")
done
for f in "${expected[@]}"; do
    [ -f "$root/$f" ] || fail "$f is not installed"
done

# Every file in its place: no stray headers, libraries or test programs, and no
# manual page for a program that is not installed.
while IFS= read -r f; do
    case $f in
    usr/bin/*) [[ " ${programs[*]} " == *" ${f#usr/bin/} "* ]] || fail "unexpected program $f" ;;
    usr/share/man/man1/*.1.gz)
        page=${f#usr/share/man/man1/}
        [[ " ${programs[*]} " == *" ${page%.1.gz} "* ]] || fail "page without its program: $f"
        ;;
    "$completions"/*)
        [[ " ${programs[*]} " == *" ${f#"$completions"/} "* ]] ||
            fail "completion without its program: $f"
        ;;
    usr/share/man/man5/*.5.gz | "$doc"/* | usr/libexec/kit/vestil-window | usr/libexec/kit/vestil-reader | usr/libexec/kit/vestil-plyreader | usr/libexec/kit/vestil-cad) ;;
    # The copyright and changelog of the kit-cad package, which holds vestil-cad.
    "$doc"-cad/copyright | "$doc"-cad/changelog.gz) ;;
    *) fail "installed outside the expected folders: $f" ;;
    esac
done < <(cd "$root" && find . -type f -printf '%P\n' | sort)

for f in "$root"/usr/share/man/man*/*.gz "$root/$doc/changelog.gz"; do
    gzip -t "$f" 2>/dev/null || fail "${f#"$root"/} is not a valid gzip file"
done

# The installed programs run from where they were installed.
for p in "${programs[@]}"; do
    out=$("$root/usr/bin/$p" --version 2>&1)
    [ "$out" = "$p $version" ] || fail "$p --version printed '$out'"
done
work=$tmp/work
mkdir "$work"
if (cd "$work" && "$root/usr/bin/orbane" >/dev/null); then
    lines=$(wc -l <"$work/ORBANE.DAT")
    [ "$lines" -eq 123 ] || fail "installed orbane wrote $lines lines, not 123"
else
    fail "installed orbane failed"
fi

# The prefix moves every path, not just some.
other=$tmp/other
DESTDIR=$other cmake --install "$build" --prefix /opt/kit >/dev/null 2>&1 || fail "install to /opt/kit"
[ -x "$other/opt/kit/bin/orbane" ] || fail "the prefix did not move the programs"
[ -f "$other/opt/kit/share/man/man5/objectfile.5.gz" ] || fail "the prefix did not move the pages"
[ -f "$other/opt/kit/share/doc/kit/copyright" ] || fail "the prefix did not move the docs"
[ -z "$(find "$other" -path "$other/opt" -prune -o -type f -print)" ] ||
    fail "files installed outside the prefix"

[ $status -eq 0 ] && echo "installed and ran: ${programs[*]}"
exit $status

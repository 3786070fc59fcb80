#!/usr/bin/env bash
# Renders every manual page in a folder the way lintian does and fails on any warning
# from groff or man, on a NAME line that whatis cannot parse, on a version left
# unfilled, and on an option dash or minus sign written as a bare hyphen.
# Usage: check-man.sh FOLDER   (the configured pages: *.1 and *.5)
# Status: 0 clean, 1 a page has a fault, 2 usage, 77 man or groff is missing.
set -uo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: check-man.sh FOLDER" >&2
    exit 2
fi
for tool in man groff lexgrog; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (apt-get install man-db groff)" >&2
        exit 77
    fi
done

shopt -s nullglob
pages=("$1"/*.1 "$1"/*.5)
if [ ${#pages[@]} -eq 0 ]; then
    echo "no manual pages in $1" >&2
    exit 1
fi

status=0
fail() {
    echo "$page: $*" >&2
    status=1
}
for page in "${pages[@]}"; do
    # The same command lintian runs; groff's warnings arrive on standard error.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$warnings"

    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
    [ -n "$text" ] || fail "renders to nothing"

    lexgrog "$page" >/dev/null 2>&1 || fail "NAME section cannot be parsed by whatis"

    grep -q '@[A-Z_]*@' "$page" && fail "a placeholder was not filled in"

    # A dash that begins an option or a negative number must be \- so it stays a
    # minus sign (a bare - may turn into a hyphen and break copy and paste).
    bare=$(grep -nE '(^\.(B|I|BR|IR|RB|RI|BI|IB|TP|IP|OP) +"?-|\\f[BIR]-|(^| )-[A-Za-z0-9])' "$page")
    [ -z "$bare" ] || fail "bare hyphen used as a minus sign:"$'\n'"$bare"
done
exit $status

#!/usr/bin/env bash
# Fails on any tracked text file over 200 kB or with a line over 1,000 characters,
# outside the fixtures listed below. Why: no one reviews such a file, so a generator
# gone wrong or a bad merge can bury a source in copies of itself and nothing notices
# until it stops building (a benchmark once grew to 8 MB of one block repeated).
# Binary files (pictures, fuzz inputs) are not read: a NUL byte marks them.
#   scripts/check-sources.sh [ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
# Fixtures a test needs large or with long lines, each named by the test that reads it.
allowed=()
git ls-files -z | python3 -c '
import sys
allowed = set(sys.argv[1:])
names = [n for n in sys.stdin.buffer.read().split(b"\0") if n]
bad = 0
for name in names:
    path = name.decode()
    if path in allowed:
        continue
    try:
        data = open(path, "rb").read()
    except (FileNotFoundError, IsADirectoryError):
        continue  # deleted in the working tree, or a submodule
    if b"\0" in data:
        continue
    if len(data) > 200_000:
        print(f"{path}: {len(data)} bytes, over 200 kB")
        bad += 1
    for number, line in enumerate(data.split(b"\n"), 1):
        if len(line) > 1000:
            print(f"{path}:{number}: a line of {len(line)} characters, over 1000")
            bad += 1
            break
if bad:
    print(f"{bad} files too large or with too long a line (scripts/check-sources.sh says why)")
sys.exit(1 if bad else 0)
' "${allowed[@]}"

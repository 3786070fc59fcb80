#!/usr/bin/env bash
# Runs a program on answers read from a file and prints what a user at a terminal would
# see: the command line, then each answer after the prompt that asked for it, as if
# typed there. The program gets one answer line at a time, and only once it is waiting
# on standard input, which Linux shows in /proc/PID/syscall as a read of descriptor 0.
# No terminal is needed, so the transcript can go to a file or a pipe.
# Usage: transcript.sh ANSWERS PROGRAM [ARG...]   (ANSWERS may be /dev/null)
# Status: the program's own; 2 for bad usage.
set -uo pipefail

if [ $# -lt 2 ] || [ ! -r "$1" ]; then
    echo "usage: transcript.sh ANSWERS PROGRAM [ARG...]" >&2
    exit 2
fi
answers=$1
shift

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A program that stops before its last answer closes the pipe; the rest is dropped.
trap '' PIPE
mkfifo "$tmp/in"

echo "\$ $(basename "$1")${2+ ${*:2}}"
"$@" <"$tmp/in" &
pid=$!
exec 3>"$tmp/in"

# read is system call 0 on x86-64 and 63 on arm64; its first argument is the descriptor.
waiting() {
    local call
    call=$(cat "/proc/$pid/syscall" 2>/dev/null) || return 1
    [[ $call == "0 0x0 "* || $call == "63 0x0 "* ]]
}
ended() {
    local state
    # The state follows the name in parentheses, which may itself hold blanks.
    state=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
    state=${state##*) }
    state=${state%% *}
    [ -z "$state" ] || [ "$state" = Z ] || [ "$state" = X ]
}

if cat "/proc/$pid/syscall" >/dev/null 2>&1; then
    pace() { until ended || waiting; do sleep 0.01; done; }
else
    # Without that view of the process, a pause stands in for it.
    pace() { sleep 0.3; }
fi

while IFS= read -r line || [ -n "$line" ]; do
    pace
    ended && break
    printf '%s\n' "$line"
    printf '%s\n' "$line" >&3 || break
done <"$answers"
exec 3>&-
wait "$pid"

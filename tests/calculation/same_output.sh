#!/usr/bin/env bash
# same_output.sh WHAT COMMAND... -- REFERENCE_COMMAND...: runs both commands
# and fails unless they print the same thing; says how long each took. A
# Windows program's line ends (CR LF) count as the newlines they are.
set -uo pipefail
what=$1
shift
ours=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    ours+=("$1")
    shift
done
shift
if [ $# -eq 0 ] || [ ! -x "$1" ]; then
    echo "$what: no reference to compare with: '${1:-}' is not there"
    exit 1
fi
# run NAME COMMAND...: the command's output in the variable NAME, and how
# long it took on standard output.
run() {
    local -n output=$1
    shift
    local start=${EPOCHREALTIME/./}
    output=$("$@" | tr -d '\r') || { echo "$what: $* failed"; exit 1; }
    echo "$* took $(((${EPOCHREALTIME/./} - start) / 1000)) ms"
}
run a "${ours[@]}"
run b "$@"
echo "$what: $a"
echo "reference: $b"
[ "$a" = "$b" ] || { echo "$what: the outputs differ"; exit 1; }

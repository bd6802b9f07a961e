#!/usr/bin/env bash
# same_output.sh WHAT COMMAND... -- REFERENCE_COMMAND...: runs both commands
# and fails unless they print the same thing; says how long each took. A
# Windows program's line ends (CR LF) count as the newlines they are.
# Exits 77 (a skip) when the reference command is not there to run.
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
    echo "$what: skipped, no reference to compare with: '${1:-}' is not there (build the release preset first)"
    exit 77
fi
timed() {
    local start=${EPOCHREALTIME/./} out
    out=$("$@" | tr -d '\r') || return 1
    local ms=$(( (${EPOCHREALTIME/./} - start) / 1000 ))
    printf '%s (%d ms)' "$out" "$ms"
}
a=$(timed "${ours[@]}") || { echo "$what: ${ours[*]} failed"; exit 1; }
b=$(timed "$@") || { echo "$what: $* failed"; exit 1; }
echo "$what: $a"
echo "reference: $b"
[ "${a% (*}" = "${b% (*}" ] || { echo "$what: the outputs differ"; exit 1; }

#!/usr/bin/env bash
# tools/leftovers.sh: what a test run left behind.
#
#   leftovers.sh list DIR             every entry of DIR, hidden ones too, one a line
#   leftovers.sh check DIR BEFORE     the entries of DIR that are new since the listing
#                                     BEFORE and that the run could have made; exit 1 if any
#   leftovers.sh run DIR              what is left in a run's own temporary folder DIR:
#                                     anything but its runtime folder, and anything in
#                                     that (a socket, say); exit 1 if any
#
# A run keeps its files in a folder of its own (TMPDIR); all that its tools
# make in /tmp whatever TMPDIR says is an X server's lock file, which the
# server removes when it ends. So in /tmp, a new lock whose server is gone
# is the run's; whatever else appears meanwhile, another run's folders
# included, belongs to other programs.
set -euo pipefail

list() {
    ls -A "$1" | LC_ALL=C sort
}

ours() {
    local dir=$1 entry pid
    while read -r entry; do
        case "$entry" in
        .X[0-9]*-lock)
            pid=$(tr -dc '0-9' < "$dir/$entry" 2>/dev/null || true)
            if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then echo "$entry"; fi ;;
        esac
    done
}

case "${1:-}" in
list) list "$2" ;;
check)
    left=$(list "$2" | LC_ALL=C comm -13 "$3" - | ours "$2")
    if [ -n "$left" ]; then
        echo "left behind in $2:"
        echo "$left"
        exit 1
    fi ;;
run)
    left=$({ list "$2" | grep -vx runtime; if [ -d "$2/runtime" ]; then list "$2/runtime" | sed 's|^|runtime/|'; fi; } || true)
    if [ -n "$left" ]; then
        echo "left behind in the run's temporary folder:"
        echo "$left"
        exit 1
    fi ;;
*) echo "usage: $0 list DIR | check DIR BEFORE | run DIR" >&2; exit 2 ;;
esac

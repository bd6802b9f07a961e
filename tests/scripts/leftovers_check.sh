#!/usr/bin/env bash
# leftovers_check.sh LEFTOVERS SCRATCH: the leftover check finds a hidden
# stale X lock and a harness folder that a run left, and nothing that
# another program made meanwhile or that was there before.
set -uo pipefail
check=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT
touch "$dir/there-before" "$dir/.X5-lock"
echo "$$" > "$dir/.X5-lock" # a live server's lock, from before
"$check" list "$dir" > "$dir.before"
trap 'rm -rf "$dir" "$dir.before"' EXIT

"$check" check "$dir" "$dir.before" || { echo "a clean folder counts as left behind"; exit 1; }

mkdir "$dir/other-program" "$dir/quorvand-e2e-abc"
sh -c 'exit 0' & gone=$!; wait "$gone"
printf '%10d\n' "$gone" > "$dir/.X99-lock" # a lock whose server is gone
printf '%10d\n' "$$" > "$dir/.X98-lock"    # a server still running
said=$("$check" check "$dir" "$dir.before")
status=$?
echo "$said"
[ "$status" -eq 1 ] || { echo "expected exit status 1"; exit 1; }
expected=$(printf 'left behind in %s:\n.X99-lock\nquorvand-e2e-abc' "$dir")
[ "$said" = "$expected" ] || { echo "expected: $expected"; exit 1; }
echo "leftovers: found exactly the run's own"

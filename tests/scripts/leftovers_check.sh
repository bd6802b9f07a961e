#!/usr/bin/env bash
# leftovers_check.sh LEFTOVERS SCRATCH: in /tmp, the leftover check finds a
# hidden stale X lock that a run left, and nothing that another program or
# another run made meanwhile or that was there before; in a run's own
# temporary folder, anything but the runtime folder, and anything in it.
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

# Another checkout's run at the same time: its own folder and its harness's.
mkdir "$dir/other-program" "$dir/quorvand-test.abc" "$dir/quorvand-e2e-def"
sh -c 'exit 0' & gone=$!; wait "$gone"
printf '%10d\n' "$gone" > "$dir/.X99-lock" # a lock whose server is gone
printf '%10d\n' "$$" > "$dir/.X98-lock"    # a server still running
said=$("$check" check "$dir" "$dir.before")
status=$?
echo "$said"
[ "$status" -eq 1 ] || { echo "expected exit status 1"; exit 1; }
expected=$(printf 'left behind in %s:\n.X99-lock' "$dir")
[ "$said" = "$expected" ] || { echo "expected: $expected"; exit 1; }
echo "leftovers: found exactly the run's own"

# A run's own temporary folder: its empty runtime folder is no leftover; a
# socket left in it is, and so is anything beside it.
run=$dir/run
mkdir -p "$run/runtime"
"$check" run "$run" || { echo "a clean run folder counts as left behind"; exit 1; }
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$run/runtime/bus"
mkdir "$run/wine-abc" "$run/quorvand-e2e-abc"
said=$("$check" run "$run")
status=$?
echo "$said"
[ "$status" -eq 1 ] || { echo "expected exit status 1 for the run folder"; exit 1; }
expected=$(printf "left behind in the run's temporary folder:\nquorvand-e2e-abc\nwine-abc\nruntime/bus")
[ "$said" = "$expected" ] || { echo "expected: $expected"; exit 1; }
echo "leftovers: found what the run left in its own folder"

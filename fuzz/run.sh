#!/usr/bin/env bash
# fuzz/run.sh FUZZER SECONDS: runs the fuzzer on a scratch copy of the seed
# corpus for about SECONDS, and fails on any finding. Findings are kept in
# findings/ beside the fuzzer, to become table rows.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] && [ -f "$1" ] && [[ "${2:-60}" =~ ^[0-9]+$ ]] ||
    { echo "usage: fuzz/run.sh FUZZER [SECONDS]" >&2; exit 2; }
fuzzer=$(realpath "$1")
seconds=${2:-60}
seeds="$(cd "$(dirname "$0")" && pwd)/corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$(dirname "$fuzzer")/findings"
mkdir -p "$findings"
mkdir "$work/corpus"
cp "$seeds"/* "$work/corpus/"
if ! "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work/corpus" 2>"$work/log"; then
    tail -n 40 "$work/log"
    for f in "$findings"/*; do
        [ -e "$f" ] && { echo "finding: $f"; od -c "$f" | head -n 20; }
    done
    echo "fuzz: FAILED"
    exit 1
fi
grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "$work/log" || true
echo "fuzz: no findings in ${seconds}s"

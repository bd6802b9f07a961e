#!/usr/bin/env bash
# fuzz_findings.sh RUN_SH SCRATCH: fuzz/run.sh fails, and says so, when the
# fuzzer reports a finding: a stand-in fuzzer that writes a crash input
# where it is told to and exits as libFuzzer does after a crash.
set -uo pipefail
run=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT
cat > "$dir/fuzzer" <<'FUZZER'
#!/bin/sh
for argument; do
    case "$argument" in -artifact_prefix=*) prefix=${argument#-artifact_prefix=} ;; esac
done
printf '1e39' > "${prefix}crash-stand-in"
echo "==1==ERROR: AddressSanitizer: stand-in" >&2
exit 1
FUZZER
chmod +x "$dir/fuzzer"
said=$("$run" "$dir/fuzzer" 1 2>&1)
status=$?
echo "$said" | tail -n 3
[ "$status" -eq 1 ] || { echo "expected exit status 1, got $status"; exit 1; }
case "$said" in *"fuzz: FAILED"*) ;; *) echo "expected 'fuzz: FAILED'"; exit 1 ;; esac
case "$said" in *"no findings"*) echo "a finding reported as no findings"; exit 1 ;; esac
[ -e "$dir/findings/crash-stand-in" ] || { echo "the finding was not kept"; exit 1; }
echo "fuzz: a finding fails the run"

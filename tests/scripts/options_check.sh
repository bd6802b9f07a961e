#!/usr/bin/env bash
# options_check.sh TOP: every script refuses an option it does not know, or
# one without its value: it prints its usage and exits with status 2 at
# once, before it installs or builds anything.
set -uo pipefail
top=$(realpath "$1")
failed=0
# Each row: the script, then its arguments.
rows=(
    "./test.sh --no-such-option"
    "./package.sh --no-such-option"
    "./package.sh --web --windows"
    "./package.sh --arch"
    "./package.sh --arch --web"
    "./bench/run.sh --no-such-option"
    "packaging/check.sh --arch"
    "packaging/check.sh --no-such-option"
    "packaging/windows/check.sh"
    "packaging/windows/build_windows.sh"
    "packaging/windows/make_msi.sh folder 0.1.0"
    "packaging/web/build_web.sh"
    "packaging/web/check.sh out"
    "tools/other_release.sh --release"
    "tools/other_release.sh --no-such-option"
    "tools/gmp_mpfr.sh"
    "tools/gmp_mpfr.sh --wasm"
    "tools/gmp_mpfr.sh wasm --prefix"
    "tools/windows_deps.sh --no-such-option"
    "tools/emulator.sh"
    "fuzz/run.sh"
    "fuzz/run.sh fuzz/run.sh --seconds"
    "tools/serve_web.py --no-such-option"
)
for row in "${rows[@]}"; do
    read -r -a command <<<"$row"
    said=$(cd "$top" && QUORVAND_NO_APT=1 timeout 20 "${command[@]}" 2>&1 </dev/null)
    status=$?
    if [ "$status" -eq 2 ] && grep -qi usage <<<"$said"; then
        echo "ok: $row: status 2, $(grep -i -m1 usage <<<"$said")"
    else
        echo "FAIL: $row: status $status, and: $(head -n 3 <<<"$said")"
        failed=1
    fi
done
exit "$failed"

#!/usr/bin/env bash
# exe_check.sh OBJDUMP EXE MAP: quorvand.exe is hardened as the Debian
# build is and stands alone: ASLR with high entropy, DEP, a GUI program (no
# console), the stack protector linked in, DLLs loaded from the system
# folder (it calls SetDefaultDllDirectories), no DLL imported but Windows'
# own, and the manifest that asks for per-monitor DPI awareness and for
# common controls 6 (the visual styles).
set -uo pipefail
objdump=$1 exe=$2 map=$3
headers=$("$objdump" -p "$exe") || { echo "exe_check: $objdump cannot read $exe"; exit 1; }
failed=0
fail() { echo "exe_check: $*"; failed=1; }

for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -qw "$flag" <<<"$headers" || fail "no $flag in DllCharacteristics"
done
grep -qE '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers" || fail "not a Windows GUI program (it would open a console)"
grep -q '__stack_chk_fail' "$map" || fail "no stack protector in the link map $map"
grep -q 'SetDefaultDllDirectories' <<<"$headers" || fail "SetDefaultDllDirectories is not called"
grep -q 'PerMonitorV2' "$exe" || fail "no manifest asking for per-monitor DPI awareness v2"
tr '\r\n' '  ' <"$exe" |
    grep -acE '<dependentAssembly>[[:space:]]*<assemblyIdentity type="win32" name="Microsoft\.Windows\.Common-Controls" version="6\.0\.0\.0"' >/dev/null ||
    fail "no manifest dependency on Microsoft.Windows.Common-Controls 6.0.0.0: the controls would lose the visual styles"

# Windows' own DLLs: the known DLLs, which Windows loads from the system
# folder alone, and common controls 6, which the manifest binds to the
# system's side-by-side copy.
allowed='^(kernel32|user32|gdi32|advapi32|msvcrt|ole32|oleaut32|comctl32)\.dll$'
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
while read -r dll; do
    [ -n "$dll" ] || continue
    tr '[:upper:]' '[:lower:]' <<<"$dll" | grep -cE "$allowed" >/dev/null || fail "imports $dll, which is not Windows' own"
done <<<"$imports"

echo "imports: $(tr '\n' ' ' <<<"$imports")"
[ "$failed" -eq 0 ] && echo "exe_check: $(basename "$exe") passes"
exit "$failed"

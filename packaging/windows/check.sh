#!/usr/bin/env bash
# packaging/windows/check.sh OUTDIR PROBE_EXE: builds the Windows zip and
# installer twice (build_windows.sh) and checks them:
#  - the zip and the exe are the same bytes both times, and so is every
#    file the two MSIs hold (msiextract);
#  - under Wine, in a private prefix in TMPDIR, removed afterwards: a
#    silent install returns 0 and puts the exe, its licences, the
#    Start-menu shortcut and the Add/Remove Programs entry (read with
#    reg query) in place; the installed program starts and shows its
#    window (PROBE_EXE, win32_probe, finds it); the next version installs
#    over it in place, leaving one entry and the new exe; an older one is
#    refused; a silent uninstall returns 0 and leaves nothing of ours.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: packaging/windows/check.sh OUTDIR PROBE_EXE" >&2; exit 2; }
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "$1") probe=$(realpath "$2")
wine_sh=$top/tools/wine.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvand-msi-check.XXXXXX")
export QUORVAND_WINE=$scratch/wine
trap '"$wine_sh" remove; rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
trap 'echo "FAIL: line $LINENO ended the check: $BASH_COMMAND"' ERR
ok() { echo "  ok: $*"; }

echo "== the zip and the installer, built twice, under umask 022 and 002"
# build LOG: build_windows.sh into OUTDIR, its messages kept in LOG and
# shown when it fails.
build() {
    "$top/packaging/windows/build_windows.sh" "$out" 2>"$scratch/$1" || {
        tail -n 30 "$scratch/$1"
        echo "FAIL: build_windows.sh failed"
        exit 1
    }
}
built=$(umask 022 && build first.log | tail -n 2)
zip=$(sed -n 1p <<<"$built") msi=$(sed -n 2p <<<"$built")
mkdir "$scratch/first"
cp "$zip" "$msi" "$scratch/first/"
(umask 002 && build second.log >/dev/null)
cmp -s "$zip" "$scratch/first/$(basename "$zip")" && ok "the zip is the same bytes" || fail "the zip differs between two builds"

echo "== what the zip holds"
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$top/CMakeLists.txt" | head -n 1)
changelog=$(cd "$top" && dpkg-parsechangelog -S Version)
[ "$version" = "$changelog" ] && [ "$(basename "$zip")" = "quorvand-$version-windows-x64.zip" ] &&
    [ "$(basename "$msi")" = "quorvand-$version-x64.msi" ] &&
    ok "named for the project's version, $version, as debian/changelog has it" ||
    fail "the zip is $(basename "$zip") and the MSI $(basename "$msi"); the project is $version, the changelog $changelog"
name=quorvand-$version-windows-x64
expected=$(printf '%s\n' "$name/LICENSE.txt" "$name/README.txt" "$name/licenses/GMP-COPYING.LESSERv3.txt" \
    "$name/licenses/GMP-COPYINGv2.txt" "$name/licenses/GMP-COPYINGv3.txt" "$name/licenses/MPFR-COPYING.LESSER.txt" \
    "$name/quorvand.exe")
held=$(unzip -Z1 "$zip" | LC_ALL=C sort)
[ "$held" = "$expected" ] && ok "the program, its read-me, and the licences of Quorvand, GMP and MPFR" ||
    fail "the zip holds: $(tr '\n' ' ' <<<"$held")"
mkdir "$scratch/zip"
unzip -q "$zip" -d "$scratch/zip"
named=$(grep -oE '(licenses/)?[A-Za-z0-9.-]+\.(txt|exe)' "$scratch/zip/$name/README.txt" | LC_ALL=C sort -u)
missing=$(while read -r file; do [ -e "$scratch/zip/$name/$file" ] || echo "$file"; done <<<"$named")
[ -n "$named" ] && [ -z "$missing" ] && ok "the read-me names only files the zip holds: $(tr '\n' ' ' <<<"$named")" ||
    fail "the read-me names files the zip lacks: $missing"
unfilled=$(grep -l '@[A-Za-z_]*@' "$scratch/zip/$name/README.txt" "$scratch/zip/$name/LICENSE.txt" || true)
grep -q 'GMP and MPFR, from the Debian source packages gmp ' "$scratch/zip/$name/README.txt" && [ -z "$unfilled" ] &&
    ok "no placeholder is left, and the read-me names the sources of GMP and MPFR" ||
    fail "a placeholder is left in $unfilled, or the read-me names no sources"

echo "== a broken installer source: no installer"
mkdir "$scratch/broken"
cp -r "$scratch/zip/$name/." "$scratch/broken/"
cp "$top/build/package-windows/main/win32/quorvand.ico" "$scratch/broken/"
rm "$scratch/broken/README.txt"
cp "$msi" "$scratch/broken.msi" # an older installer where the new one goes
if "$top/packaging/windows/make_msi.sh" "$scratch/broken" 9.9.9 "$scratch/broken.msi" 2>"$scratch/broken.log"; then
    fail "make_msi.sh succeeded without README.txt"
elif [ -e "$scratch/broken.msi" ] || compgen -G "$scratch/broken.msi.*" >/dev/null; then
    fail "make_msi.sh failed but left an installer"
else
    ok "make_msi.sh fails, says so ($(grep -m1 -i 'readme\|wixl' "$scratch/broken.log" | cut -c1-80)), and leaves no installer"
fi

for m in "$msi" "$scratch/first/$(basename "$msi")"; do
    mkdir -p "$scratch/extract/$(basename "$(dirname "$m")")"
    (cd "$scratch/extract/$(basename "$(dirname "$m")")" && msiextract "$m" >/dev/null)
done
if diff -r "$scratch/extract/first" "$scratch/extract/$(basename "$out")" >/dev/null; then
    ok "the two installers hold the same files, byte for byte"
else
    fail "the two installers hold different files"
fi
cmp -s "$msi" "$scratch/first/$(basename "$msi")" && ok "the two installers are the same bytes" ||
    echo "  note: the two installers differ as files ($(cmp "$msi" "$scratch/first/$(basename "$msi")" | head -n 1 | sed 's/.*differ: //')): wixl writes the time of the build into the summary information"

echo "== the installer under Wine"
"$wine_sh" create
wine() { "$wine_sh" run "$@"; }
windows_path() { wine winepath -w "$1" 2>/dev/null | tr -d '\r'; }
product_code() { msiinfo export "$1" Property | sed -n 's/^ProductCode\t\(.*\)\r*$/\1/p' | tr -d '\r'; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# registry_value KEY NAME prints the value's data. Where reg finds no such
# value it prints nothing, and what reg said goes to standard error.
registry_value() {
    local out status=0
    out=$(wine reg query "$1" /v "$2" 2>&1) || status=$?
    out=${out//$'\r'/}
    if [ "$status" -ne 0 ]; then echo "reg query $1 /v $2: status $status: $out" >&2; return 0; fi
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p" <<<"$out"
}
entry() { registry_value "$uninstall_key\\$1" "$2" 2>/dev/null; }
entries() { wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' | grep -c '{' || true; }
program_files="$QUORVAND_WINE/prefix/drive_c/Program Files/Quorvand"
# The all-users Start menu, where Windows puts a per-machine shortcut; Wine
# puts it in the installing user's.
shortcuts=("$QUORVAND_WINE/prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvand.lnk"
    "$QUORVAND_WINE/prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quorvand.lnk")
shortcut_found() { local s; for s in "${shortcuts[@]}"; do [ -f "$s" ] && { echo "${s#"$QUORVAND_WINE/prefix/drive_c/"}"; return 0; }; done; return 1; }
# A product code as the Installer keys it: each group reversed, and the
# last two byte by byte.
packed() {
    local g=${1//[\{\}-]/} i
    for ((i = 7; i >= 0; i--)); do printf '%s' "${g:i:1}"; done
    for ((i = 11; i >= 8; i--)); do printf '%s' "${g:i:1}"; done
    for ((i = 15; i >= 12; i--)); do printf '%s' "${g:i:1}"; done
    for ((i = 16; i < 32; i += 2)); do printf '%s' "${g:i+1:1}${g:i:1}"; done
    echo
}
msi_version=$(msiinfo export "$msi" Property | sed -n 's/^ProductVersion\t\(.*\)\r*$/\1/p' | tr -d '\r')
[ "$msi_version" = "$version" ] && ok "the installer's ProductVersion is the project's, $version" ||
    fail "the installer's ProductVersion is $msi_version, the project's $version"
code=$(product_code "$msi")
entries_before=$(entries)

status=0
wine msiexec /i "$(windows_path "$msi")" /qn || status=$?
[ "$status" -eq 0 ] && ok "msiexec /i /qn returns 0" || fail "msiexec /i /qn returned $status"
for file in quorvand.exe README.txt LICENSE.txt licenses/GMP-COPYING.LESSERv3.txt licenses/GMP-COPYINGv2.txt \
    licenses/GMP-COPYINGv3.txt licenses/MPFR-COPYING.LESSER.txt; do
    [ -f "$program_files/$file" ] || fail "no $file in Program Files\\Quorvand"
done
cmp -s "$program_files/quorvand.exe" "$scratch/extract/first/Quorvand/quorvand.exe" &&
    ok "Program Files\\Quorvand holds the exe, its read-me and the licences" || fail "the installed exe is not the built one"
where=$(shortcut_found) && ok "the Start menu has Quorvand.lnk ($where)" || fail "no Start-menu shortcut"
[ "$(entry "$code" DisplayName)" = Quorvand ] && ok "Add/Remove Programs lists Quorvand ($code)" ||
    fail "no uninstall entry $code"
[ "$(entry "$code" DisplayVersion)" = "$version" ] && ok "its version is $version" || fail "its version is '$(entry "$code" DisplayVersion)'"
[ "$(entry "$code" Publisher)" = "The Quorvand developers" ] && ok "its publisher is The Quorvand developers" ||
    fail "its publisher is '$(entry "$code" Publisher)'"
# Listed where a user finds it, and offering no Modify it has nothing for.
[ -z "$(entry "$code" SystemComponent)" ] && [ "$(entry "$code" NoModify)" = 0x1 ] &&
    ok "shown in Apps & features (no SystemComponent), with no Modify (NoModify 1)" ||
    fail "SystemComponent is '$(entry "$code" SystemComponent)', NoModify '$(entry "$code" NoModify)'"
# Add/Remove Programs shows an installed product's icon from its ProductIcon.
icon=$(registry_value "HKLM\Software\Classes\Installer\Products\\$(packed "$code")" ProductIcon 2>"$scratch/reg.said")
icon_file="$QUORVAND_WINE/prefix/drive_c/$(sed 's/^C:\\//; s/\\/\//g' <<<"$icon")"
if [ -n "$icon" ] && [ -f "$icon_file" ] && cmp -s "$icon_file" "$top/build/package-windows/main/win32/quorvand.ico"; then
    ok "it has the program's icon ($icon)"
else
    fail "no product icon: '$icon' $(cat "$scratch/reg.said")"
    echo "  the Installer's products, per machine and per user:"
    for key in 'HKLM\Software\Classes\Installer\Products' 'HKCU\Software\Microsoft\Installer\Products'; do
        wine reg query "$key" /s 2>&1 | tr -d '\r' | sed 's/^/    /' | head -n 20 || true
    done
fi

"$wine_sh" run "C:\\Program Files\\Quorvand\\quorvand.exe" &
program=$! # wine.sh becomes the Windows process
shown=
for _ in $(seq 1 100); do
    if wine "$(windows_path "$probe")" 2>/dev/null | grep -c '"window": true' >/dev/null; then shown=1; break; fi
    sleep 0.1
done
[ -n "$shown" ] && ok "the installed program starts and shows its window" || fail "the installed program shows no window"
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
"$wine_sh" run wineboot --end-session >/dev/null 2>&1 || true

# The next version: another exe, so that the upgrade's file is told apart.
next=$(awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }' <<<"$version")
mkdir -p "$scratch/next"
cp -r "$scratch/extract/first/Quorvand/." "$scratch/next/"
cp "$probe" "$scratch/next/quorvand.exe"
cp "$top/build/package-windows/main/win32/quorvand.ico" "$scratch/next/"
"$top/packaging/windows/make_msi.sh" "$scratch/next" "$next" "$scratch/next.msi"
next_code=$(product_code "$scratch/next.msi")
status=0
wine msiexec /i "$(windows_path "$scratch/next.msi")" /qn || status=$?
[ "$status" -eq 0 ] && ok "version $next installs over $version" || fail "the upgrade to $next returned $status"
[ "$(entries)" -eq $((entries_before + 1)) ] && [ -z "$(entry "$code" DisplayName)" ] &&
    [ "$(entry "$next_code" DisplayVersion)" = "$next" ] && ok "in place: one entry, for $next" ||
    fail "after the upgrade: $(entries) entries, $code '$(entry "$code" DisplayName)', $next_code '$(entry "$next_code" DisplayVersion)'"
cmp -s "$program_files/quorvand.exe" "$probe" && ok "the exe is the new one" || fail "the upgrade left the old exe"

if wine msiexec /i "$(windows_path "$msi")" /qn; then
    fail "the older version $version installed over $next"
else
    [ "$(entry "$next_code" DisplayVersion)" = "$next" ] && ok "the older version $version is refused" ||
        fail "the refused downgrade changed the entry"
fi

status=0
wine msiexec /x "$next_code" /qn || status=$?
[ "$status" -eq 0 ] && ok "msiexec /x /qn returns 0" || fail "msiexec /x /qn returned $status"
[ ! -e "$program_files" ] || fail "Program Files\\Quorvand is left: $(ls -A "$program_files" | tr '\n' ' ')"
shortcut_found >/dev/null && fail "the shortcut is left"
[ "$(entries)" -eq "$entries_before" ] || fail "an uninstall entry is left"
wine reg query 'HKLM\Software\Quorvand' >/dev/null 2>&1 && fail "HKLM\\Software\\Quorvand is left"
wine reg query 'HKCU\Software\Quorvand' >/dev/null 2>&1 && fail "HKCU\\Software\\Quorvand is left"
[ "$failed" -eq 0 ] && ok "nothing of ours is left"

echo "installer: $(basename "$msi"), $(stat -c %s "$msi") bytes"
[ "$failed" -eq 0 ] && echo "windows packaging: passed"
exit "$failed"

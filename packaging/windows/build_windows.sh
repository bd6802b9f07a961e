#!/usr/bin/env bash
# packaging/windows/build_windows.sh OUTDIR: builds quorvand.exe from
# scratch and writes OUTDIR/quorvand-VERSION-windows-x64.zip, holding the
# program, the licences of Quorvand and of everything linked into it, and a
# short read-me, and beside it OUTDIR/quorvand-VERSION-x64.msi, the
# installer of the same files (make_msi.sh). Every timestamp in the zip is
# SOURCE_DATE_EPOCH (default: the last commit's time), so that two builds
# of one commit give the same bytes, and every mode is 644 (755 for
# folders), whatever the umask. The zip and the MSI of the version are
# deleted first, so that a failing step leaves neither. Prints the zip's
# path, then the MSI's.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "$1")
cd "$top"

. "$top/packaging/source_date_epoch.sh" "$top"

tools/windows_deps.sh >&2
rm -rf build/package-windows
cmake --preset package-windows >/dev/null
cmake --build --preset package-windows >&2
cached() { sed -n "s/^$1:[A-Z]*=//p" build/package-windows/CMakeCache.txt; }
version=$(cached CMAKE_PROJECT_VERSION)
prefix=$(cached QUORVAND_WINDOWS_PREFIX)

name=quorvand-$version-windows-x64
msi=$out/quorvand-$version-x64.msi
rm -f "$out/$name.zip" "$msi"
mkdir -p "$out"
stage=$(mktemp -d "$out/.zip.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/licenses"
cp build/package-windows/main/win32/quorvand.exe "$stage/$name/"
# Text for Windows' own editors: CR LF line ends.
crlf() { sed 's/\r*$/\r/' "$1" > "$2"; }
crlf LICENSE "$stage/$name/LICENSE.txt"
for licence in GMP-COPYING.LESSERv3 GMP-COPYINGv2 GMP-COPYINGv3 MPFR-COPYING.LESSER; do
    crlf "$prefix/share/licenses/$licence" "$stage/$name/licenses/$licence.txt"
done
sources=$(cat "$prefix/share/licenses/SOURCES")
sed -e "s|@PROJECT_VERSION@|$version|" -e "s|@QUORVAND_WINDOWS_SOURCES@|$sources|" \
    packaging/windows/README.txt.in > "$stage/README.txt"
crlf "$stage/README.txt" "$stage/$name/README.txt"
rm "$stage/README.txt"

find "$stage/$name" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$stage/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$stage" && LC_ALL=C find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 -@ "$stage/$name.zip")

cp build/package-windows/main/win32/quorvand.ico "$stage/$name/"
packaging/windows/make_msi.sh "$stage/$name" "$version" "$msi"
mv "$stage/$name.zip" "$out/$name.zip"
echo "$out/$name.zip"
echo "$msi"

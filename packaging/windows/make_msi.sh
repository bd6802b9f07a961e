#!/usr/bin/env bash
# packaging/windows/make_msi.sh FOLDER VERSION OUT.msi: the installer of
# quorvand.wxs, made by wixl from FOLDER, which holds quorvand.exe,
# quorvand.ico, README.txt, LICENSE.txt and licenses/. The product code
# follows from the version, and the package code from the version and the
# bytes of every file, so that the same files give the same codes (wixl
# draws a package code of its own, which msibuild then replaces). It is
# made beside OUT.msi and moved into place only when whole: a failing step
# leaves no OUT.msi, not even an older one.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 FOLDER VERSION OUT.msi" >&2; exit 2; }
folder=$(realpath "$1") version=$2 out=$(realpath -m "$3")
rm -f "$out"
part=$(mktemp "$out.XXXXXX")
trap 'rm -f "$part"' EXIT
wxs=$(realpath "$(dirname "$0")/quorvand.wxs")
upgrade=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' "$wxs")
contents=$(cd "$folder" && LC_ALL=C find . -type f | LC_ALL=C sort | xargs -d '\n' sha256sum | sha256sum | cut -d' ' -f1)
code() { python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' "$upgrade" "$1"; }
product=$(code "product $version") package=$(code "package $version $contents")
(cd "$folder" && wixl --arch x64 -D "Version=$version" -D "ProductCode=$product" -D Exe=quorvand.exe \
    -o "$part" "$wxs") || { echo "make_msi.sh: wixl failed" >&2; exit 1; }
[ -s "$part" ] || { echo "make_msi.sh: wixl made an empty installer" >&2; exit 1; }
msibuild "$part" -s "Quorvand $version installer" "The Quorvand developers" "x64;1033" "{$package}"
mv "$part" "$out"

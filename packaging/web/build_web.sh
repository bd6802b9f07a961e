#!/usr/bin/env bash
# packaging/web/build_web.sh OUTDIR: builds Quorvand for the browser from
# scratch and writes OUTDIR/quorvand-VERSION-web.zip, a static site to host
# anywhere: index.html at its root beside quorvand.js and quorvand.wasm,
# the page's script and style, the web app manifest, the service worker,
# the icons, Quorvand's licence and GMP's and MPFR's. Every timestamp is
# SOURCE_DATE_EPOCH (default: the last commit's time) and every mode 644
# (755 for folders), whatever the umask, so that two builds of one commit
# give the same bytes. Nothing is left in OUTDIR but the zip, and no zip
# when a step fails. Prints the zip's path.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: packaging/web/build_web.sh OUTDIR" >&2; exit 2; }
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "$1")
cd "$top"

. "$top/packaging/source_date_epoch.sh" "$top"

tools/gmp_mpfr.sh wasm >&2
rm -rf build/package-web
cmake --preset package-web >/dev/null
cmake --build --preset package-web >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build/package-web/CMakeCache.txt)
zip=$out/quorvand-$version-web.zip
rm -f "$zip"

mkdir -p "$out"
stage=$(mktemp -d "$out/.zip.XXXXXX")
trap 'rm -rf "$stage"' EXIT
cp -R build/package-web/web/site "$stage/site"
find "$stage/site" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$stage/site" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$stage/site" && LC_ALL=C find . -type f | sed 's|^\./||' | LC_ALL=C sort |
    TZ=UTC zip -X -D -q -9 -@ "$stage/site.zip")
mv "$stage/site.zip" "$zip"
echo "$zip"

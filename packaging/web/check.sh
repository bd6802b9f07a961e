#!/usr/bin/env bash
# packaging/web/check.sh OUTDIR ROWS_COMMAND...: builds the site's zip
# twice (build_web.sh), the second time under another umask, and checks it:
#  - the same bytes both times;
#  - exactly the files a host needs, index.html at the root;
#  - a first visit (the page, its style and script, the glue and the wasm,
#    each gzip -9) weighs at most 200 KB;
#  - served from the unpacked zip on 127.0.0.1, the page passes the
#    end-to-end walk in headless Chromium (ROWS_COMMAND prints the behaviour
#    rows) and Orca hears its result.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: packaging/web/check.sh OUTDIR ROWS_COMMAND..." >&2; exit 2; }
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "$1")
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvand-web-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
ok() { echo "  ok: $*"; }

echo "== the site's zip, built twice"
zip=$(umask 022 && "$top/packaging/web/build_web.sh" "$out" 2>/dev/null | tail -n 1)
cp "$zip" "$scratch/first.zip"
(umask 002 && "$top/packaging/web/build_web.sh" "$out" >/dev/null 2>&1)
cmp -s "$zip" "$scratch/first.zip" && ok "the same bytes under umask 022 and 002" || fail "the zip differs between two builds"

echo "== what it holds"
expected="LICENSE app.js icons/192.png icons/512.png index.html licenses/GMP-COPYING.LESSERv3 licenses/GMP-COPYINGv2
licenses/GMP-COPYINGv3 licenses/MPFR-COPYING.LESSER licenses/SOURCES manifest.webmanifest quorvand.js quorvand.wasm
style.css sw.js"
held=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
[ "$held" = "$(tr '\n' ' ' <<<"$expected" | tr -s ' ' | sed 's/ *$/ /')" ] && ok "$(wc -w <<<"$held") files, index.html at the root" ||
    fail "the zip holds: $held"
mkdir "$scratch/site"
unzip -q "$zip" -d "$scratch/site"
grep -q 'GMP and MPFR, from the Debian source packages' "$scratch/site/licenses/SOURCES" &&
    ok "the licences, and the Debian sources GMP and MPFR come from" || fail "licenses/SOURCES names no sources"

echo "== a first visit"
total=0
for file in index.html style.css app.js quorvand.js quorvand.wasm; do
    size=$(gzip -9 -c "$scratch/site/$file" | wc -c)
    echo "  $file: $(wc -c < "$scratch/site/$file") bytes, $size gzipped"
    total=$((total + size))
done
[ "$total" -le 204800 ] && ok "$total bytes gzipped in all, at most 200 KB" || fail "$total bytes gzipped, more than 200 KB"

echo "== served from the unpacked zip"
export PYTHONPATH="$top/tools:$top/tests/e2e"
/usr/bin/python3 -u "$top/tests/e2e/e2e_web.py" headless "$zip" "$@" | sed 's/^/  /' || fail "the page's walk"
/usr/bin/python3 -u "$top/tests/e2e/e2e_web.py" orca "$zip" | sed 's/^/  /' || fail "Orca with the page"

[ "$failed" -eq 0 ] && echo "web packaging: ok" || { echo "web packaging: FAILED"; exit 1; }

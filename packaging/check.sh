#!/usr/bin/env bash
# packaging/check.sh BUILD_DIR: validates the desktop entry and the metainfo
# (no hints allowed), builds the .deb twice in BUILD_DIR from scratch and
# expects the same bytes, checks its computed Depends, its Recommends, the
# hardening of the binary and lintian's silence, checks its file list, and
# installs into a scratch DESTDIR and starts that program under a private
# Xvfb, closes its window and expects a clean exit.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "packaging: $*"
    exit 1
}

echo "-- desktop-file-validate"
out=$(desktop-file-validate "$here/io.github.quorvand.Quorvand.desktop" 2>&1) || fail "$out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
echo "-- appstreamcli validate --pedantic --no-net"
appstreamcli validate --pedantic --no-net "$here/io.github.quorvand.Quorvand.metainfo.xml" || fail "metainfo"

echo "-- the package, built twice from a clean folder"
deb=$("$here/build_deb.sh" "$build" 2>/dev/null | tail -n 1)
cp "$deb" "$work/first.deb"
deb=$("$here/build_deb.sh" "$build" 2>/dev/null | tail -n 1)
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, sha256 $(sha256sum < "$deb" | cut -c1-16)"
cmp -s "$work/first.deb" "$deb" || fail "two builds of the same commit differ"
echo "byte-identical"

echo "-- dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libmpfr6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6; do
    case ", $depends" in *", $library "*) ;; *) fail "Depends lacks $library" ;; esac
done
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
[ "$recommends" = "fonts-liberation, libqt6svg6, qt6-wayland" ] || fail "unexpected Recommends"

echo "-- hardening"
dpkg-deb -x "$deb" "$work/unpacked"
binary="$work/unpacked/usr/bin/quorvand"
dynamic=$(readelf -dW "$binary")
grep -q 'BIND_NOW' <<<"$dynamic" || fail "not linked with -z now"
! grep -qE 'RUNPATH|RPATH' <<<"$dynamic" || fail "the installed binary has a RUNPATH"
readelf -lW "$binary" | grep -q GNU_RELRO || fail "no RELRO segment"
readelf -hW "$binary" | grep -q 'DYN (Position-Independent' || fail "not position-independent"
nm -D "$binary" | grep -q __stack_chk_fail || fail "no stack protector"
! readelf -SW "$binary" | grep -q '\.comment' || fail "a .comment section is left"
python3 - "$build/compile_commands.json" <<'PY' || fail "a compile without Debian's hardening flags"
import json, sys
for entry in json.load(open(sys.argv[1])):
    for flag in ("-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-O2"):
        if flag not in entry["command"]:
            sys.exit("%s lacks %s" % (entry["file"], flag))
PY
echo "BIND_NOW, RELRO, PIE, stack protector, _FORTIFY_SOURCE=2, no RUNPATH, no .comment"

echo "-- lintian --pedantic -I -E"
out=$(TMPDIR="$work" lintian --pedantic -I -E --allow-root "$deb" 2>&1) || fail "$out"
[ -z "$out" ] || fail "lintian says: $out"

echo "-- contents"
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort > "$work/contents"
sort > "$work/expected" <<'LIST'
usr/bin/quorvand
usr/share/applications/io.github.quorvand.Quorvand.desktop
usr/share/doc/quorvand/changelog.gz
usr/share/doc/quorvand/copyright
usr/share/icons/hicolor/128x128/apps/io.github.quorvand.Quorvand.png
usr/share/icons/hicolor/16x16/apps/io.github.quorvand.Quorvand.png
usr/share/icons/hicolor/22x22/apps/io.github.quorvand.Quorvand.png
usr/share/icons/hicolor/24x24/apps/io.github.quorvand.Quorvand.png
usr/share/icons/hicolor/256x256/apps/io.github.quorvand.Quorvand.png
usr/share/icons/hicolor/32x32/apps/io.github.quorvand.Quorvand.png
usr/share/icons/hicolor/48x48/apps/io.github.quorvand.Quorvand.png
usr/share/icons/hicolor/64x64/apps/io.github.quorvand.Quorvand.png
usr/share/icons/hicolor/scalable/apps/io.github.quorvand.Quorvand.svg
usr/share/man/man1/quorvand.1.gz
usr/share/metainfo/io.github.quorvand.Quorvand.metainfo.xml
LIST
diff -u "$work/expected" "$work/contents"

echo "-- install into a scratch DESTDIR and run"
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
/usr/bin/python3 "$top/tools/harness/start_and_close.py" "$work/root/usr/bin/quorvand" || fail "the installed program"
echo "packaging: ok"

#!/usr/bin/env bash
# packaging/check.sh BUILD_DIR: validates the desktop entry and the metainfo,
# builds the .deb and runs lintian on it, checks its file list, and installs
# into a scratch DESTDIR and starts that program under a private Xvfb, closes
# its window and expects a clean exit.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=$(realpath "$1")
. "$top/tools/xvfb.sh"

work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT

echo "-- desktop-file-validate"
desktop-file-validate "$here/io.github.quorvand.Quorvand.desktop"
echo "-- appstreamcli validate --no-net"
appstreamcli validate --no-net "$here/io.github.quorvand.Quorvand.metainfo.xml"

echo "-- cpack"
rm -f "$build"/quorvand_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quorvand_*.deb)
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
case "$depends" in *libmpfr6*) ;; *) echo "Depends lacks libmpfr6"; exit 1;; esac

echo "-- lintian"
lintian --fail-on error --allow-root "$deb"

echo "-- contents"
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort > "$work/contents"
sort > "$work/expected" <<'LIST'
usr/bin/quorvand
usr/share/applications/io.github.quorvand.Quorvand.desktop
usr/share/doc/quorvand/changelog.gz
usr/share/doc/quorvand/copyright
usr/share/icons/hicolor/128x128/apps/io.github.quorvand.Quorvand.png
usr/share/icons/hicolor/16x16/apps/io.github.quorvand.Quorvand.png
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
xvfb_start
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" "$work/root/usr/bin/quorvand" &
app_pid=$!
window=$(xvfb_wait_window Quorvand "$app_pid") || { echo "no window"; exit 1; }
echo "window $window shown"
"$top/tools/x11_close.py" "$window"
status=0
for i in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "still running 5 s after its window was closed"
    exit 1
fi
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
echo "closed, exit status 0"
echo "packaging: ok"

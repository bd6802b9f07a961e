#!/usr/bin/env bash
# packaging/check.sh BUILD_DIR [--arch ARCH]: validates the desktop entry
# and the metainfo, builds the .deb twice in BUILD_DIR from scratch and
# expects the same bytes, checks its computed Depends, its Recommends, the
# hardening of the binary and lintian's silence, checks its file list, and
# installs into a scratch DESTDIR and starts that program under a private
# Xvfb, closes its window and expects a clean exit. With ARCH another
# architecture than the machine's (arm64), the package is cross-built and
# its program runs under qemu-user.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=$(realpath -m "$1")
arch=$(dpkg --print-architecture)
[ "${2:-}" = --arch ] && arch=$3
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    cpu=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)
    QUORVAND_EMULATOR=$(command -v "qemu-$cpu" || command -v "qemu-$cpu-static") ||
        { echo "packaging: no qemu-user for $cpu"; exit 1; }
    export QUORVAND_EMULATOR
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "packaging: $*"
    exit 1
}

echo "-- the package, built twice from a clean folder"
deb=$("$here/build_deb.sh" --arch "$arch" "$build" | tail -n 1) || fail "the package could not be built"
cp "$deb" "$work/first.deb"
deb=$("$here/build_deb.sh" --arch "$arch" "$build" | tail -n 1) || fail "the package could not be built again"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the package is not for $arch"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, sha256 $(sha256sum < "$deb" | cut -c1-16)"
cmp -s "$work/first.deb" "$deb" || fail "two builds of the same commit differ"
echo "byte-identical"

# The app id, as CMake gave it to the desktop entry's name.
app_id=$(basename "$(ls "$build"/packaging/*.desktop)" .desktop)

echo "-- desktop-file-validate"
out=$(desktop-file-validate "$build/packaging/$app_id.desktop" 2>&1) || fail "$out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
# The menu shows the icon the entry names: the one the package installs.
icon=$(sed -n 's/^Icon=//p' "$build/packaging/$app_id.desktop")
[ "$icon" = "$app_id" ] || fail "the desktop entry names the icon '$icon', but the package installs $app_id"
echo "-- appstreamcli validate --pedantic --no-net"
# One warning is accepted, where the validator gives it (AppStream 1.0 and
# later): the project has no homepage yet. Any other error, warning or
# pedantic note fails; infos (an older validator that does not know a tag
# yet) do not.
validated=$(appstreamcli validate --pedantic --no-net "$build/packaging/$app_id.metainfo.xml" 2>&1) || true
echo "$validated"
others=$(grep -E '^[EWP]: ' <<<"$validated" | grep -vE "^W: $app_id:~: url-homepage-missing\$" || true)
[ -z "$others" ] || fail "the metainfo: $others"
grep -qE 'Validation was successful|Validation failed: warnings: 1(,|$)' <<<"$validated" || fail "the metainfo: $validated"

echo "-- dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
dpkg-deb -x "$deb" "$work/unpacked"
binary="$work/unpacked/usr/bin/quorvand"
# Whatever this release calls the packages (libqt6core6, or libqt6core6t64
# since the 64-bit time_t move): each shared library the binary needs must
# come from a package that Depends names.
needed=$(readelf -dW "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for library in libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6 libmpfr.so.6 libstdc++.so.6 libc.so.6; do
    grep -qx "$library" <<<"$needed" || fail "the binary does not need $library"
done
multiarch=$(dpkg-architecture -a "$(dpkg-deb -f "$deb" Architecture)" -qDEB_HOST_MULTIARCH 2>/dev/null)
for library in $needed; do
    package=$({ dpkg -S "/usr/lib/$multiarch/$library" "/lib/$multiarch/$library" 2>/dev/null || true; } |
        grep -v '^diversion' | head -n 1 | cut -d: -f1)
    [ -n "$package" ] || fail "no installed package has $library"
    case ", $depends" in *", $package "* | *", $package,"* | *", $package") ;; *) fail "Depends lacks $package, which has $library" ;; esac
    echo "$library: $package"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
[ "$recommends" = "fonts-liberation, libqt6svg6, qt6-wayland" ] || fail "unexpected Recommends"

echo "-- hardening"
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
# Where the validator warns of the missing homepage, the package carries
# lintian's override for it (packaging/lintian-overrides says why).
out=$(TMPDIR="$work" lintian --pedantic -I -E --allow-root "$deb" 2>&1) || fail "$out"
[ -z "$out" ] || fail "lintian says: $out"

echo "-- contents"
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort > "$work/contents"
{
    echo usr/bin/quorvand
    echo "usr/share/applications/$app_id.desktop"
    echo usr/share/doc/quorvand/changelog.gz
    echo usr/share/doc/quorvand/copyright
    if grep -q url-homepage-missing <<<"$validated"; then echo usr/share/lintian/overrides/quorvand; fi
    while read -r size; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    done < "$top/icons/icon-sizes"
    echo "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    echo usr/share/man/man1/quorvand.1.gz
    echo "usr/share/metainfo/$app_id.metainfo.xml"
} | sort > "$work/expected"
diff -u "$work/expected" "$work/contents"

echo "-- install into a scratch DESTDIR and run${QUORVAND_EMULATOR:+ under $QUORVAND_EMULATOR}"
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
# The metainfo with the files it names, as a software centre reads them:
# its launchable is the installed desktop entry, and the one accepted
# warning is the validator's alone, as above.
tree=$(appstreamcli validate-tree --pedantic --no-net "$work/root" 2>&1) || true
echo "$tree"
others=$(grep -E '^ *[EWP]: ' <<<"$tree" | grep -vE "^ *W: $app_id:~: url-homepage-missing\$" || true)
[ -z "$others" ] || fail "the installed tree: $others"
grep -qE 'Validation was successful|Validation failed: warnings: 1(,|$)' <<<"$tree" || fail "the installed tree: $tree"
# A launcher matches the running window to its entry by StartupWMClass.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$work/root/usr/share/applications/$app_id.desktop")
[ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"
/usr/bin/python3 "$top/tools/harness/start_and_close.py" "$work/root/usr/bin/quorvand" "$wm_class" ||
    fail "the installed program"
echo "packaging: ok"

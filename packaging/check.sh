#!/usr/bin/env bash
# packaging/check.sh [--arch ARCH]: builds the Debian package for ARCH (the
# machine's own by default) twice with ./package.sh and expects the same
# bytes; then checks what came out: the package lists every package whose
# shared libraries the program needs, the program is hardened, lintian is
# silent, the desktop entry and the metainfo pass their validators, the
# files are the expected ones, and the program unpacked from the package
# starts under a private Xvfb (under qemu-user for another architecture),
# closes, and exits cleanly. For the machine's own architecture, the
# package build runs the display-free tests, and none with nocheck; and
# the package's autopkgtest passes, run by autopkgtest against the package
# installed in a throwaway copy of this system.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
. "$top/tools/setup.sh"
arch=$(quorvand_arch "$@") || { echo "usage: packaging/check.sh [--arch ARCH]" >&2; exit 2; }
# The tools' verdicts are read in their own words, whatever the caller's
# language: appstreamcli, for one, speaks German in a German locale, and
# LANGUAGE would still choose its words in C.UTF-8.
export LC_ALL=C.UTF-8
unset LANGUAGE

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "packaging: $*"
    exit 1
}

echo "-- the package, built twice from a clean copy"
deb=$("$top/package.sh" --arch "$arch" | tail -n 1) || fail "the package could not be built"
cp "$deb" "$work/first.deb"
deb=$("$top/package.sh" --arch "$arch" | tail -n 1) || fail "the package could not be built again"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the package is not for $arch"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, sha256 $(sha256sum < "$deb" | cut -c1-16)"
cmp -s "$work/first.deb" "$deb" || fail "two builds of the same tree differ"
echo "byte-identical"
log=$top/build/deb-$arch/build.log
if [ "$arch" = "$(dpkg --print-architecture)" ]; then
    ran=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#' "$log" || true)
    grep -q '^100% tests passed' "$log" && [ "$ran" -gt 0 ] || fail "the package build ran no test, or one failed"
    echo "the package build ran the $ran display-free tests"
    DEB_BUILD_OPTIONS=nocheck "$top/package.sh" --arch "$arch" >/dev/null || fail "the package could not be built with nocheck"
    ! grep -qE '^ *[0-9]+/[0-9]+ Test +#' "$log" || fail "DEB_BUILD_OPTIONS=nocheck ran tests"
    cmp -s "$work/first.deb" "$deb" || fail "the package built with nocheck differs"
    echo "with DEB_BUILD_OPTIONS=nocheck it runs none, and gives the same bytes"
fi
root=$work/root
dpkg-deb -x "$deb" "$root"
binary=$root/usr/bin/quorvand

echo "-- dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Whatever this release calls the packages (libqt6core6, or libqt6core6t64
# since the 64-bit time_t move): each shared library the program needs must
# come from a package that Depends names.
needed=$(readelf -dW "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for library in libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6 libmpfr.so.6 libstdc++.so.6 libc.so.6; do
    grep -qx "$library" <<<"$needed" || fail "the program does not need $library"
done
multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
for library in $needed; do
    package=$({ dpkg -S "/usr/lib/$multiarch/$library" "/lib/$multiarch/$library" 2>/dev/null || true; } |
        grep -v '^diversion' | head -n 1 | cut -d: -f1)
    [ -n "$package" ] || fail "no installed package has $library"
    case ", $depends" in *", $package "* | *", $package,"* | *", $package") ;; *) fail "Depends lacks $package, which has $library" ;; esac
    echo "$library: $package"
done

echo "-- hardening"
dynamic=$(readelf -dW "$binary")
grep -q 'BIND_NOW' <<<"$dynamic" || fail "not linked with -z now"
! grep -qE 'RUNPATH|RPATH' <<<"$dynamic" || fail "the installed program has a RUNPATH"
readelf -lW "$binary" | grep -c GNU_RELRO >/dev/null || fail "no RELRO segment"
readelf -hW "$binary" | grep -c 'DYN (Position-Independent' >/dev/null || fail "not position-independent"
nm -D "$binary" | grep -c __stack_chk_fail >/dev/null || fail "no stack protector"
echo "BIND_NOW, RELRO, PIE, stack protector, no RUNPATH"

echo "-- lintian --pedantic -I -E"
out=$(TMPDIR="$work" lintian --pedantic -I -E --allow-root "$deb" 2>&1) || fail "$out"
[ -z "$out" ] || fail "lintian says: $out"

echo "-- desktop-file-validate, appstreamcli validate-tree --pedantic --no-net"
desktop=$(ls "$root"/usr/share/applications/*.desktop)
app_id=$(basename "$desktop" .desktop)
out=$(desktop-file-validate "$desktop" 2>&1) || fail "$out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
# The menu shows the icon the entry names: the one the package installs.
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = "$app_id" ] || fail "the desktop entry names the icon '$icon', but the package installs $app_id"
# The metainfo with the files it names, as a software centre reads them.
# lintian's override hides any failure of the validator, so the validator
# runs here too: the project has no homepage yet, and that one warning
# (AppStream 1.0 and later) is accepted. Any other error, warning or
# pedantic note fails; infos (an older validator that does not know a tag
# yet) do not.
tree=$(appstreamcli validate-tree --pedantic --no-net "$root" 2>&1) || true
echo "$tree"
others=$(grep -E '^ *[EWP]: ' <<<"$tree" | grep -vE "^ *W: $app_id:~: url-homepage-missing\$" || true)
[ -z "$others" ] || fail "the metainfo: $others"
grep -qE 'Validation was successful|Validation failed: warnings: 1(,|$)' <<<"$tree" || fail "the metainfo: $tree"

echo "-- contents"
# The lintian override is there or not as the release's validator decides;
# lintian itself reports one that is missing or unused.
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' |
    grep -v '^usr/share/lintian/overrides/' | sort > "$work/contents"
{
    echo usr/bin/quorvand
    echo "usr/share/applications/$app_id.desktop"
    echo usr/share/doc/quorvand/changelog.gz
    echo usr/share/doc/quorvand/copyright
    while read -r size; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    done < "$top/icons/icon-sizes"
    echo "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    echo usr/share/man/man1/quorvand.1.gz
    echo "usr/share/metainfo/$app_id.metainfo.xml"
} | sort > "$work/expected"
diff -u "$work/expected" "$work/contents"

if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    QUORVAND_EMULATOR=$("$top/tools/emulator.sh" "$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)") ||
        fail "cannot run the $arch program"
    export QUORVAND_EMULATOR
fi
echo "-- the unpacked program, started and closed${QUORVAND_EMULATOR:+ under $QUORVAND_EMULATOR}"
# A launcher matches the running window to its entry by StartupWMClass.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"
PYTHONPATH="$top/tools" /usr/bin/python3 "$top/tools/harness/start_and_close.py" "$binary" "$wm_class" || fail "the unpacked program"
if [ "$arch" = "$(dpkg --print-architecture)" ]; then
    echo "-- autopkgtest, the package installed in a throwaway copy of this system"
    "$top/tools/autopkgtest.sh" "$deb" >"$work/autopkgtest.log" 2>&1 || {
        tail -n 40 "$work/autopkgtest.log"
        fail "autopkgtest"
    }
    sed -n '/@@@@ summary/,/^autopkgtest/{/ PASS\| FAIL\| SKIP/p}' "$work/autopkgtest.log"
fi
echo "packaging: ok"

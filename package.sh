#!/usr/bin/env bash
# ./package.sh [--arch ARCH | --windows | --web]: builds the Debian package with
# debhelper (dpkg-buildpackage -b) from a copy of this tree, and prints the
# path of build/package/quorvand_VERSION_ARCH.deb last. ARCH is the Debian
# architecture the package is for, by default the machine's own; another one
# (arm64) is cross-built against Debian's libraries of that architecture.
# With --windows, build/package/quorvand-VERSION-windows-x64.zip instead:
# quorvand.exe for 64-bit Windows, cross-built with mingw-w64, its licences
# and a read-me; and beside it quorvand-VERSION-x64.msi, its installer.
# With --web, build/package/quorvand-VERSION-web.zip: the static site of
# Quorvand for the browser, to host anywhere.
set -euo pipefail
cd "$(dirname "$0")"
# Python leaves no bytecode in the tree.
export PYTHONDONTWRITEBYTECODE=1

usage() {
    echo "usage: ./package.sh [--arch ARCH | --windows | --web]" >&2
    exit 2
}
arch=
case "$#:${1:-}" in
0:) ;;
1:--windows | 1:--web) ;;
2:--arch) [ -n "$2" ] && [ "${2#-}" = "$2" ] || usage; arch=$2 ;;
*) usage ;;
esac
. tools/setup.sh

if [ "${1:-}" = --windows ]; then
    quorvand_require_for windows
    packaging/windows/build_windows.sh build/package | tail -n 2
    exit 0
fi
if [ "${1:-}" = --web ]; then
    quorvand_require_for web
    packaging/web/build_web.sh build/package | tail -n 1
    exit 0
fi

arch=${arch:-$(dpkg --print-architecture)}
quorvand_require_for "package:$arch"

# dpkg-buildpackage builds inside the tree it is given and writes beside it,
# so it gets a copy of its own: the checkout stays clean, and each
# architecture keeps its build.
version=$(dpkg-parsechangelog -S Version)
work=build/deb-$arch
rm -rf "$work"
mkdir -p "$work/quorvand-$version" build/package
tar -c --exclude=./build --exclude=./.git . | tar -x -C "$work/quorvand-$version"
host=()
[ "$arch" = "$(dpkg --print-architecture)" ] || host=(--host-arch "$arch")
(cd "$work/quorvand-$version" && dpkg-buildpackage -b -us -uc "${host[@]}" >../build.log 2>&1) || {
    tail -n 30 "$work/build.log" >&2
    echo "packaging: dpkg-buildpackage failed; the whole log is $work/build.log" >&2
    exit 1
}
deb=build/package/quorvand_${version}_$arch.deb
cp "$work/quorvand_${version}_$arch.deb" "$deb"
echo "Install it with: sudo apt install ./$deb"
echo "$deb"

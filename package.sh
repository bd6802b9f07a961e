#!/usr/bin/env bash
# ./package.sh [--arch arm64 | --windows]: builds the Debian package,
# build/package/quorvand_VERSION_ARCH.deb, the way Debian builds: installs
# what packaging needs (dpkg-dev computes the dependencies), then builds
# from scratch with Debian's hardening flags. With --arch arm64, the package
# for 64-bit Arm, cross-built here against Debian's arm64 libraries. With
# --windows, build/package/quorvand-VERSION-windows-x64.zip: quorvand.exe
# for 64-bit Windows, cross-built with mingw-w64, its licences and a read-me;
# and beside it quorvand-VERSION-x64.msi, its installer.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh

if [ "${1:-}" = --windows ]; then
    quorvand_windows_packages
    quorvand_require cmake pkgconf git "${QUORVAND_WINDOWS_PACKAGES[@]}"
    packaging/windows/build_windows.sh build/package | tail -n 2
    exit 0
fi

arch=$(dpkg --print-architecture 2>/dev/null || echo amd64)
[ "${1:-}" = --arch ] && arch=$2
quorvand_require "${QUORVAND_BUILD_PACKAGES[@]}" dpkg-dev file git appstream
if [ "$arch" = "$(dpkg --print-architecture)" ]; then
    deb=$(packaging/build_deb.sh build/package | tail -n 1)
else
    quorvand_require_architectures "$arch"
    quorvand_cross_packages
    quorvand_require "${QUORVAND_CROSS_PACKAGES[@]}"
    deb=$(packaging/build_deb.sh --arch "$arch" "build/package-$arch" | tail -n 1)
    mkdir -p build/package
    cp "$deb" build/package/
    deb=build/package/$(basename "$deb")
fi
echo "$deb"
echo "Install it with: sudo apt install ./$(realpath --relative-to=. "$deb")"

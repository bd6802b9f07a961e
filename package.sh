#!/usr/bin/env bash
# Builds the Debian package, build/package/quorvand_VERSION_ARCH.deb, the
# way Debian builds: installs what packaging needs (dpkg-dev computes the
# dependencies), then builds from scratch with Debian's hardening flags.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh

quorvand_require "${QUORVAND_BUILD_PACKAGES[@]}" dpkg-dev file git appstream
deb=$(packaging/build_deb.sh build/package | tail -n 1)
echo "$deb"
echo "Install it with: sudo apt install ./$(realpath --relative-to=. "$deb")"

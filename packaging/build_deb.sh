#!/usr/bin/env bash
# packaging/build_deb.sh [--arch ARCH] BUILD_DIR: builds the program from
# scratch in BUILD_DIR with Debian's build flags (dpkg-buildflags, all
# hardening) and makes the .deb there, with its dependencies computed by
# dpkg-shlibdeps and every timestamp taken from SOURCE_DATE_EPOCH (default:
# the last commit), so that a rebuild gives the same bytes. ARCH (default:
# the machine's own) may be one that a cross preset builds for, package-ARCH
# (arm64): the flags, the dependencies and the package are then that
# architecture's, from Debian's multiarch libraries. Prints the .deb's path
# last. Fails, and makes no .deb, when the dependencies cannot be computed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
native=$(dpkg --print-architecture)
arch=$native
if [ "${1:-}" = --arch ]; then
    arch=$2
    shift 2
fi
preset=package
if [ "$arch" != "$native" ]; then
    preset=package-$arch
    grep -q "\"name\": \"$preset\"" "$top/CMakePresets.json" || {
        echo "packaging: no preset $preset: the package is made for $native or arm64" >&2
        exit 1
    }
    # dpkg-buildflags and dpkg-shlibdeps (under cpack) work for the host
    # architecture these name.
    eval "$(dpkg-architecture -a "$arch" -s 2>/dev/null)"
fi
build=$(realpath -m "$1")
# The folder is emptied first: only a folder of its own under build/.
case "$build" in
"$top"/build/?*) ;;
*) echo "packaging: $1 is not a folder under $top/build; refusing to empty it" >&2; exit 1 ;;
esac

for tool in dpkg-buildflags dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null || {
        echo "packaging: $tool is missing (Debian packages dpkg-dev and file); ./package.sh installs them" >&2
        exit 1
    }
done
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct 2>/dev/null) || {
        echo "packaging: set SOURCE_DATE_EPOCH, or build from a git checkout" >&2
        exit 1
    }
fi
export SOURCE_DATE_EPOCH

cd "$top"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# A builder who names themselves the Debian way is the maintainer; else
# packaging/CMakeLists.txt's line stands.
maintainer=()
if [ -n "${DEBEMAIL:-}" ]; then
    maintainer=(-DQUORVAND_MAINTAINER="${DEBFULLNAME:-$(id -un)} <$DEBEMAIL>")
fi
rm -rf "$build"
cmake --preset "$preset" -B "$build" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE="$arch" "${maintainer[@]}" >/dev/null
cmake --build "$build" >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/quorvand_*.deb)
if ! dpkg-deb -f "$deb" Depends | grep -q .; then
    rm -f "$deb"
    echo "packaging: the dependencies could not be computed; no package made" >&2
    exit 1
fi
echo "$deb"

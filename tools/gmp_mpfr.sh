#!/usr/bin/env bash
# tools/gmp_mpfr.sh windows|wasm [PREFIX]
#
# GMP and MPFR for a target Debian ships no build of them for: static
# libraries cross-built from this Debian release's own source packages,
# installed into PREFIX (include/, lib/, lib/pkgconfig/, share/licenses/).
#   windows   64-bit Windows, with mingw-w64
#   wasm      WebAssembly in a browser, with emscripten
# The sources come through an apt configuration of this script's own,
# beside PREFIX, that reads the system's package sources as deb-src; the
# system's apt configuration is left as it is. A PREFIX built with the same
# compiler and flags is kept as it is, before anything is asked of the
# network; its stamp (PREFIX/.built) names the source versions too.
set -euo pipefail

usage() { echo "usage: $0 windows|wasm [PREFIX]" >&2; exit 2; }
[ $# -ge 1 ] && [ $# -le 2 ] && [[ "${2:-}" != -* ]] || usage
target=$1
case "$target" in
windows)
    host=x86_64-w64-mingw32
    export CC="$host-gcc-posix" CXX="$host-g++-posix" AR="$host-ar" RANLIB="$host-ranlib" NM="$host-nm" STRIP="$host-strip"
    configure_host=(--host=$host)
    configure_wrapper=()
    compiler="$($CC -dumpversion)"
    # Thread-safe, as Debian builds it: the cache of constants in
    # thread-local storage, which configure cannot test when it
    # cross-compiles.
    mpfr_threads=--enable-thread-safe
    ;;
wasm)
    host=wasm32-unknown-emscripten
    export CC=emcc CXX=em++ AR=emar RANLIB=emranlib NM=llvm-nm
    # Emscripten's tools run under node and find their modules where
    # Debian's node packages put them, whichever node is first on PATH.
    export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
    # "none": no CPU of GMP's own, and no assembly.
    configure_host=(--host=none --disable-assembly)
    configure_wrapper=(emconfigure)
    compiler="emcc $(emcc -dumpversion)"
    mpfr_threads=--disable-thread-safe
    ;;
*) usage ;;
esac

# The defaults are where the presets look (QUORVAND_WINDOWS_PREFIX,
# QUORVAND_WASM_PREFIX).
prefix=$(realpath -m "${2:-$(dirname "$0")/../build/$target-deps/$host}")
work="$prefix.work"
apt_dir="$work/apt"

apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root" -q)

# The system's package sources, as source-package sources.
configure_apt() {
    rm -rf "$apt_dir"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "$apt_dir/sources.list"
    else
        : > "$apt_dir/sources.list"
    fi
    local f
    for f in /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$apt_dir/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
    done
    apt-get "${apt_options[@]}" update >/dev/null
}

# The version of the source package that apt would fetch.
source_version() {
    apt-cache "${apt_options[@]}" showsrc --only-source "$1" | sed -n 's/^Version: //p' | head -n1
}

# The libraries' own flags, reproducible, with no path of this machine's.
export CFLAGS="-O2 -ffile-prefix-map=$work/src=."
built_with="$compiler; CFLAGS $CFLAGS; ${configure_host[*]} $mpfr_threads"
if [ -f "$prefix/.built" ] && [ "$(sed -n 2p "$prefix/.built")" = "$built_with" ]; then
    echo "GMP and MPFR for $target: kept ($(head -n1 "$prefix/.built"))"
    exit 0
fi
configure_apt
versions="gmp $(source_version gmp), mpfr4 $(source_version mpfr4)"
echo "GMP and MPFR for $target: building from $versions with $compiler"
rm -rf "$prefix" "$work/src"
mkdir -p "$work/src" "$prefix/share/licenses"
# fetch PACKAGE: the source package, unpacked with Debian's changes, in
# $work/src/PACKAGE/. Where the archive lacks its Debian part, as a mirror
# may, the original tarball alone, which apt checks against the same index.
fetch() {
    local dir=$work/src/$1
    mkdir -p "$dir"
    if (cd "$dir" && apt-get "${apt_options[@]}" source --only-source "$1" >"$dir.log" 2>&1); then
        echo "$1 $(source_version "$1")" >> "$work/src/fetched"
        return
    fi
    echo "gmp_mpfr.sh: the archive lacks part of the source package $1; its original tarball alone:" >&2
    grep '^E:' "$dir.log" >&2 || true
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get "${apt_options[@]}" source --only-source --download-only --tar-only "$1" >"$dir.log" 2>&1 &&
        tar -xf ./*.orig.tar.* && rm ./*.orig.tar.*) || { cat "$dir.log" >&2; exit 1; }
    echo "$1 $(source_version "$1") (the original tarball only: its Debian changes were missing from the archive)" \
        >> "$work/src/fetched"
}
fetch gmp
fetch mpfr4

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-0}
jobs=$(nproc 2>/dev/null || echo 2)

gmp_source=$(find "$work/src/gmp" -mindepth 1 -maxdepth 1 -type d)
# Debian drops the manual (doc/) from the sources and edits only
# configure.ac and Makefile.am for it, counting on autoreconf: the same edit
# to the generated files.
sed -i 's| doc/Makefile||' "$gmp_source/configure"
sed -i 's|^\(SUBDIRS = .*\) doc$|\1|' "$gmp_source/Makefile.in"
if grep -q '^ac_config_files=.* doc/Makefile' "$gmp_source/configure" || grep -q '^SUBDIRS = .* doc$' "$gmp_source/Makefile.in"; then
    echo "gmp_mpfr.sh: GMP's generated files still build doc/, which the Debian sources lack" >&2
    exit 1
fi
mkdir -p "$work/src/gmp-build"
(cd "$work/src/gmp-build" && "${configure_wrapper[@]}" "$gmp_source/configure" "${configure_host[@]}" \
    --build="$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)" --prefix="$prefix" --enable-static --disable-shared \
    >configure.log 2>&1 &&
    make -j"$jobs" >make.log 2>&1 && make install >install.log 2>&1) ||
    { tail -n 40 "$work/src/gmp-build/"*.log >&2; exit 1; }
cp "$gmp_source/COPYING.LESSERv3" "$prefix/share/licenses/GMP-COPYING.LESSERv3"
cp "$gmp_source/COPYINGv2" "$prefix/share/licenses/GMP-COPYINGv2"
cp "$gmp_source/COPYINGv3" "$prefix/share/licenses/GMP-COPYINGv3"

mpfr_source=$(find "$work/src/mpfr4" -mindepth 1 -maxdepth 1 -type d)
mkdir -p "$work/src/mpfr-build"
(cd "$work/src/mpfr-build" && "${configure_wrapper[@]}" "$mpfr_source/configure" "${configure_host[@]}" \
    --build="$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)" --prefix="$prefix" --enable-static --disable-shared \
    $mpfr_threads --with-gmp="$prefix" >configure.log 2>&1 && make -j"$jobs" >make.log 2>&1 && make install >install.log 2>&1) ||
    { tail -n 40 "$work/src/mpfr-build/"*.log >&2; exit 1; }
cp "$mpfr_source/COPYING.LESSER" "$prefix/share/licenses/MPFR-COPYING.LESSER"

# What was built from what, for the read-me of whatever ships them.
{ printf 'GMP and MPFR, from the Debian source packages '; paste -sd';' "$work/src/fetched" | sed 's/;/ and /'; } \
    > "$prefix/share/licenses/SOURCES"
rm -rf "$prefix/share/info" "$work/src"
printf '%s\n%s\n' "$versions" "$built_with" > "$prefix/.built"
echo "GMP and MPFR for $target: built into $prefix"

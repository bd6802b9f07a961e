#!/usr/bin/env bash
# Builds and runs every test: release and asan builds under CTest (the
# release build adds the end-to-end flows under a private X server), the
# core's tables cross-built for i386, the whole program cross-built for
# arm64 and tested under qemu-user, the whole program cross-built for
# 64-bit Windows and tested under Wine, the web version built with
# emscripten and tested under node and in Chromium, the benchmarks'
# build, the package checks (amd64, arm64, the Windows zip and installer
# under Wine, and the web site's zip in Chromium), then the fuzzer for a
# bounded time. FUZZ_SECONDS sets the
# fuzzing time (default 60). With QUORVAND_OTHER_RELEASE set, it then runs
# all of it again in a minimal chroot of the other Debian release (12 or 13).
set -euo pipefail
[ $# -eq 0 ] || { echo "usage: ./test.sh (it takes no options: FUZZ_SECONDS and QUORVAND_OTHER_RELEASE set what it does)" >&2; exit 2; }
cd "$(dirname "$0")"
# Python leaves no bytecode in the tree.
export PYTHONDONTWRITEBYTECODE=1
. tools/setup.sh

quorvand_require_for test "package:$(dpkg --print-architecture)" package:arm64

export QT_QPA_PLATFORM=offscreen

# The run's temporary files go to a folder of its own, removed at the end;
# no test may leave anything there, nor anything of its own in /tmp.
run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvand-test.XXXXXX")
tmp_before="$run_tmp.before"
wasm_deps=
trap '[ -z "$wasm_deps" ] || kill -- "-$wasm_deps" 2>/dev/null; rm -rf "$run_tmp" "$tmp_before"' EXIT
tools/leftovers.sh list /tmp > "$tmp_before"
mkdir -m 700 "$run_tmp/runtime"
export TMPDIR="$run_tmp" XDG_RUNTIME_DIR="$run_tmp/runtime"

# GMP and MPFR for wasm, from this release's Debian sources (kept for
# reruns): minutes of configure tests that wait on emscripten more than on
# the CPU, so they are built meanwhile, in a session of their own.
mkdir -p build
setsid tools/gmp_mpfr.sh wasm > build/wasm-deps.log 2>&1 &
wasm_deps=$!
check_leftovers() {
    tools/leftovers.sh run "$run_tmp" || return 1
    tools/leftovers.sh check /tmp "$tmp_before" || return 1
    echo "== nothing left behind"
}

for preset in release asan; do
    echo "== $preset: build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    echo "== $preset: test"
    ctest --preset "$preset"
done

# The same tables, and the release build's captions, on the other targets:
# the core alone on i386; on arm64 the whole program too, its window's
# tables and the flows under X, under qemu-user.
for preset in i386 arm64; do
    echo "== $preset: build and test"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

# Windows: GMP and MPFR from this release's Debian sources (kept for
# reruns), then the program and its tests under a private Wine.
echo "== windows: build and test under Wine"
tools/windows_deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows

# The browser: the core and the form under node, and the page in headless
# Chromium and with Orca.
echo "== web: build and test under node and in Chromium"
wait "$wasm_deps" || { cat build/wasm-deps.log; echo "GMP and MPFR for wasm: failed"; exit 1; }
wasm_deps=
cat build/wasm-deps.log
cmake --preset web >/dev/null
cmake --build --preset web
ctest --preset web

echo "== benchmarks: build only (./bench/run.sh measures)"
cmake --preset bench >/dev/null
cmake --build --preset bench

echo "== packaging"
packaging/check.sh
echo "== packaging for arm64"
packaging/check.sh --arch arm64
echo "== packaging for Windows: the zip and the installer, under Wine"
packaging/windows/check.sh build/package build/windows/tests/win32/win32_probe.exe

echo "== packaging for the browser: the site's zip, served and walked in Chromium, heard by Orca"
packaging/web/check.sh build/package node --no-experimental-fetch build/web/tests/form/behaviour_rows_json.js \
    tests/form/behaviour.rows

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
fuzz/run.sh build/fuzz/fuzz/calculation_fuzzer "${FUZZ_SECONDS:-60}"

check_leftovers

# The other Debian release (12 or 13), from a fresh clone in a minimal
# chroot: on request, since it downloads a whole second system.
if [ -n "${QUORVAND_OTHER_RELEASE:-}" ]; then
    tools/other_release.sh
fi

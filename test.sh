#!/usr/bin/env bash
# Builds and runs every test: release and asan builds under CTest (the
# release build adds the end-to-end flows under a private X server), the
# core's tables cross-built for i386 and arm64, the benchmarks' build, the
# package checks, then the fuzzer for a bounded time. FUZZ_SECONDS sets the
# fuzzing time (default 60).
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup.sh

quorvand_require_architectures "${QUORVAND_CROSS_ARCHITECTURES[@]}"
quorvand_cross_packages
quorvand_require "${QUORVAND_BUILD_PACKAGES[@]}" "${QUORVAND_TEST_PACKAGES[@]}" "${QUORVAND_X11_PACKAGES[@]}" "${QUORVAND_E2E_PACKAGES[@]}" \
    "${QUORVAND_PACKAGING_PACKAGES[@]}" "${QUORVAND_CROSS_PACKAGES[@]}" "${QUORVAND_FUZZ_PACKAGES[@]}" \
    libbenchmark-dev
quorvand_require_locale

export QT_QPA_PLATFORM=offscreen

# No test may leave anything in /tmp: what is there now is all that may be
# there at the end.
tmp_before=$(mktemp)
trap 'rm -f "$tmp_before"' EXIT
ls -A /tmp | sort > "$tmp_before"
check_tmp() {
    local left
    # /tmp/.X11-unix is the system's shared folder for X server sockets: the
    # first X server on a new machine makes it, and it stays, as it should.
    left=$(ls -A /tmp | sort | comm -13 "$tmp_before" - | grep -vx -e "$(basename "$tmp_before")" -e .X11-unix || true)
    if [ -n "$left" ]; then
        echo "== left behind in /tmp:"
        echo "$left"
        return 1
    fi
    echo "== nothing left behind in /tmp"
}

for preset in release asan; do
    echo "== $preset: build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    echo "== $preset: test"
    ctest --preset "$preset"
done

# The same tables, and the release build's captions, on the other targets.
for preset in i386 arm64; do
    echo "== $preset: build and test the core"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

echo "== benchmarks: build only (./bench/run.sh measures)"
cmake --preset bench >/dev/null
cmake --build --preset bench

echo "== packaging"
packaging/check.sh build/package

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
fuzz/run.sh build/fuzz/fuzz/calculation_fuzzer "${FUZZ_SECONDS:-60}"

check_tmp

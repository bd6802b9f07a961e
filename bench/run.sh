#!/usr/bin/env bash
# Runs every measurement: the calculation core against a naive baseline, one
# press of Calculate in the window, and start-up and first frame (under X and
# on Wayland) against a bare Qt window, and the Windows program's start-up
# under Wine against a bare Win32 window, and the page in headless Chromium
# against a bare page. With QUORVAND_OTHER_RELEASE set, all
# of it again in a chroot of the other Debian release (12 or 13), so that the
# figures of both stand side by side.
set -euo pipefail
[ $# -eq 0 ] || { echo "usage: ./bench/run.sh (it takes no options: QUORVAND_OTHER_RELEASE adds the other release)" >&2; exit 2; }
cd "$(dirname "$0")/.."
# Python leaves no bytecode in the tree.
export PYTHONDONTWRITEBYTECODE=1
. tools/setup.sh

quorvand_require_for bench
cmake --preset bench >/dev/null
cmake --build --preset bench

# Outside a desktop session, Qt would make /tmp/runtime-$USER and leave it.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

# The measurements import the harness.
export PYTHONPATH=$PWD/tools
echo "== $(date -u +%Y-%m-%d), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "== the calculation core (ns)"
build/bench/bench/calculation_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null \
    | grep -E '_median'
echo "== one press of Calculate in the window, click to caption (offscreen)"
build/bench/bench/press_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null \
    | grep -E '_median'
echo "== start-up under Xvfb: time to map and VmRSS 300 ms later"
/usr/bin/python3 bench/startup/measure.py build/bench/bench/startup/startup_floor build/bench/main/quorvand 7
echo "== first frame, under X (Xvfb) and natively on Wayland (headless Weston)"
/usr/bin/python3 bench/startup/first_frame.py build/bench/bench/startup/startup_floor build/bench/main/quorvand 7

echo "== Windows under Wine: time to map, VmRSS 300 ms later, and size on disk"
tools/windows_deps.sh
cmake --preset bench-windows >/dev/null
cmake --build --preset bench-windows
/usr/bin/python3 bench/startup/measure_wine.py build/bench-windows/bench/startup_floor_win32.exe \
    build/bench-windows/main/win32/quorvand.exe 7

echo "== in the browser (headless Chromium): ready against a bare page, a press, a first visit's bytes"
tools/gmp_mpfr.sh wasm
cmake --preset web >/dev/null
cmake --build --preset web
/usr/bin/python3 bench/web/measure.py build/web/web/site bench/web/bare 7

if [ -n "${QUORVAND_OTHER_RELEASE:-}" ]; then
    tools/other_release.sh ./bench/run.sh
fi

#!/usr/bin/env bash
# no_display.sh QUORVAND_BINARY: with neither a Wayland nor an X display,
# the program prints one line that says so and exits with status 1.
set -uo pipefail
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=/nonexistent \
    timeout 20 "$1" 2>&1)
status=$?
echo "exit status $status, said: $output"
[ "$status" -eq 1 ] || { echo "expected exit status 1"; exit 1; }
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "expected one line"; exit 1; }
case "$output" in
*"needs a graphical session (Wayland or X)"*) ;;
*) echo "expected the graphical-session message"; exit 1 ;;
esac

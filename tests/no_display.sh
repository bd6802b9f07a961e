#!/usr/bin/env bash
# no_display.sh QUORVAND_BINARY: with neither a Wayland nor an X display,
# the program prints one line that says so and exits with status 1, whether
# Qt picks its platform itself or is told to use X or Wayland. A program
# built for another CPU runs under QUORVAND_EMULATOR.
set -uo pipefail
failed=0
for platform in "" xcb wayland "wayland;xcb"; do
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" XDG_RUNTIME_DIR=/nonexistent \
        timeout 20 ${QUORVAND_EMULATOR:+"$QUORVAND_EMULATOR"} "$1" 2>&1)
    status=$?
    echo "QT_QPA_PLATFORM='$platform': exit status $status, said: $output"
    if [ "$status" -ne 1 ]; then
        echo "  expected exit status 1"; failed=1
    elif [ "$(printf '%s\n' "$output" | wc -l)" -ne 1 ]; then
        echo "  expected one line"; failed=1
    else
        case "$output" in
        *"needs a graphical session (Wayland or X)"*) ;;
        *) echo "  expected the graphical-session message"; failed=1 ;;
        esac
    fi
done
exit $failed

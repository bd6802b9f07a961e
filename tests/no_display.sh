#!/usr/bin/env bash
# no_display.sh QUORVAND_BINARY: without the display that its platform
# needs, the program prints one line that says so and exits with status 1,
# rather than aborting inside Qt: with no display at all, whether Qt picks
# its platform itself or is told to use X or Wayland; and with only the
# other kind of display than the platform named, by QT_QPA_PLATFORM or by
# -platform (one dash, as Qt also reads it), or with a variable set but
# empty. A program built for another CPU runs under QUORVAND_EMULATOR.
set -uo pipefail
failed=0
# Each row: what the environment holds (beyond no display at all), then
# the program's arguments.
rows=(
    "QT_QPA_PLATFORM="
    "QT_QPA_PLATFORM=xcb"
    "QT_QPA_PLATFORM=wayland"
    "QT_QPA_PLATFORM=wayland;xcb"
    "QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=wayland-9"
    "QT_QPA_PLATFORM=wayland DISPLAY=:99"
    "QT_QPA_PLATFORM=xcb DISPLAY="
    "QT_QPA_PLATFORM= DISPLAY= WAYLAND_DISPLAY="
    "WAYLAND_DISPLAY=wayland-9 | -platform xcb"
    "DISPLAY=:99 | -platform wayland"
    "DISPLAY=:99 | --platform wayland-egl"
)
for row in "${rows[@]}"; do
    environment=${row%%|*}
    arguments=
    [ "$row" = "$environment" ] || arguments=${row#*| }
    # shellcheck disable=SC2086 # the row's words are separate assignments and arguments
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=/nonexistent $environment \
        timeout 20 ${QUORVAND_EMULATOR:+"$QUORVAND_EMULATOR"} "$1" $arguments 2>&1)
    status=$?
    echo "[$row]: exit status $status, said: $output"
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

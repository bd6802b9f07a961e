#!/usr/bin/env bash
# tools/wine.sh: a private 64-bit Wine for the Windows tests, in a folder of
# its own with its own HOME, so that nothing of the caller's ~/.wine or
# desktop is read or changed.
#
#   wine.sh create [null|x11]    makes the prefix (some 10 to 20 s), drawing with
#                                Wine's null driver (the default) or on DISPLAY
#   wine.sh run PROGRAM ARGS...  runs a Windows program in it, with its exit status
#   wine.sh remove               ends the prefix's wineserver and removes it all
#   wine.sh env                  prints the variables that point Wine at it
#
# The folder is QUORVAND_WINE, else quorvand-wine-UID in TMPDIR (or /tmp).
# The null graphics driver keeps windows, focus and messages in memory,
# with no display: what a test that drives a window by messages needs.
set -euo pipefail

root=${QUORVAND_WINE:-${TMPDIR:-/tmp}/quorvand-wine-$(id -u)}
export WINEPREFIX="$root/prefix" WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko download prompts, and no menu entries for the desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share" \
    XDG_CACHE_HOME="$root/home/.cache"
# Debian's Wine keeps wineserver's socket in a folder it makes in TMPDIR,
# and leaves it there: a TMPDIR of the prefix's own, removed with it.
export TMPDIR="$root/tmp"

wine=
for candidate in /usr/lib/wine/wine64 wine64 wine; do
    if command -v "$candidate" >/dev/null; then wine=$(command -v "$candidate"); break; fi
done
wineserver=
for candidate in /usr/lib/wine/wineserver64 wineserver; do
    if command -v "$candidate" >/dev/null; then wineserver=$(command -v "$candidate"); break; fi
done
if [ -z "$wine" ] || [ -z "$wineserver" ]; then
    echo "wine.sh: Wine is not installed (the Debian packages wine and wine64); the Windows tests need it" >&2
    exit 1
fi
export WINELOADER="$wine" WINESERVER="$wineserver"

# The folder in which an upstream Wine keeps wineserver's socket, named by
# the prefix's device and inode: in /tmp/.wine-UID, whatever TMPDIR says.
server_folder() {
    local dev ino
    read -r dev ino < <(stat -c '%d %i' "$WINEPREFIX")
    printf '/tmp/.wine-%d/server-%x-%x' "$(id -u)" "$dev" "$ino"
}

case "${1:-}" in
create)
    driver=${2:-null}
    case "$driver" in null | x11) ;; *) echo "wine.sh: no graphics driver '$driver' (null or x11)" >&2; exit 2 ;; esac
    rm -rf "$root"
    mkdir -p "$WINEPREFIX" "$HOME" "$TMPDIR"
    [ "$driver" = x11 ] || unset DISPLAY
    "$wine" wineboot --init >/dev/null 2>&1
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$driver" /f >/dev/null 2>&1
    "$wineserver" --wait
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine.sh: wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
    ;;
run)
    shift
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine.sh: no prefix in $WINEPREFIX (wine.sh create makes it)" >&2; exit 1; }
    exec "$wine" "$@"
    ;;
remove)
    if [ -d "$WINEPREFIX" ]; then
        server=$(server_folder)
        "$wineserver" --kill 2>/dev/null || true
        "$wineserver" --wait 2>/dev/null || true
        rm -rf "$server"
        rmdir "$(dirname "$server")" 2>/dev/null || true
    fi
    rm -rf "$root"
    ;;
env)
    printf '%s\n' "WINEPREFIX=$WINEPREFIX" "WINEDEBUG=$WINEDEBUG" "WINEDLLOVERRIDES=$WINEDLLOVERRIDES" \
        "WINELOADER=$WINELOADER" "WINESERVER=$WINESERVER"
    ;;
*)
    echo "usage: $0 create [null|x11] | run PROGRAM ARGS... | remove | env" >&2
    exit 2
    ;;
esac

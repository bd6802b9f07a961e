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
# The folder is QUORVAND_WINE, else QUORVAND_WINE_NAME (default
# quorvand-wine-UID) in TMPDIR (or /tmp). The programs see the locale
# QUORVAND_WINE_LOCALE (default C.UTF-8), never the caller's: Wine takes the
# user's regional format from it. The null graphics driver keeps windows,
# focus and messages in memory, with no display: what a test that drives a
# window by messages needs.
set -euo pipefail

root=${QUORVAND_WINE:-${TMPDIR:-/tmp}/${QUORVAND_WINE_NAME:-quorvand-wine-$(id -u)}}
while read -r variable; do unset "$variable"; done < <(compgen -e | grep -E '^(LC_[A-Z_]+|LANGUAGE)$' || true)
export LANG=${QUORVAND_WINE_LOCALE:-C.UTF-8}
export WINEPREFIX="$root/prefix" WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko download prompts, and no menu entries for the desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share" \
    XDG_CACHE_HOME="$root/home/.cache"
# Debian's Wine 10 aborts at start when TMPDIR is set ("free(): invalid
# pointer"); without it, wineserver's socket folder is in /tmp, and
# 'remove' removes it.
unset TMPDIR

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

# Removes the folder in which wineserver kept the prefix's socket, named by
# the prefix's device and inode, and the folder around it where it is now
# empty: /tmp/.wine-UID/server-DEV-INODE upstream, and in Debian's Wine 8 a
# folder /tmp/wine-XXXXXX of its own for each wineserver it started.
remove_server_folders() {
    local dev ino server folder
    read -r dev ino < <(stat -c '%d %i' "$WINEPREFIX")
    server=$(printf 'server-%x-%x' "$dev" "$ino")
    for folder in "/tmp/.wine-$(id -u)" /tmp/wine-*; do
        [ -d "$folder/$server" ] || continue
        rm -rf "${folder:?}/$server"
        rmdir "$folder" 2>/dev/null || true
    done
}

case "${1:-}" in
create)
    driver=${2:-null}
    case "$driver" in null | x11) ;; *) echo "wine.sh: no graphics driver '$driver' (null or x11)" >&2; exit 2 ;; esac
    rm -rf "$root"
    mkdir -p "$WINEPREFIX" "$HOME"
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
        "$wineserver" --kill 2>/dev/null || true
        "$wineserver" --wait 2>/dev/null || true
        remove_server_folders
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

#!/usr/bin/env bash
# tests/e2e/run_e2e.sh QUORVAND_BINARY [--screenshots DIR]: the end-to-end
# flows in a private D-Bus session, with configuration and runtime folders
# of their own, so that nothing is left in the home directory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/config" "$scratch/cache" "$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" \
       XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data"
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
exec timeout -k 10 300 dbus-run-session -- /usr/bin/python3 -u "$here/e2e.py" "$@"

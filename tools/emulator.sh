#!/bin/sh
# tools/emulator.sh CPU: prints the path of qemu-user for CPU (aarch64), under
# the name the release installs: Debian 12's qemu-user-static has
# qemu-aarch64-static, later releases qemu-aarch64. Fails, saying so, when
# neither is installed.
[ $# -eq 1 ] || { echo "usage: tools/emulator.sh CPU" >&2; exit 2; }
command -v "qemu-$1" || command -v "qemu-$1-static" || {
    echo "no qemu-user for $1: neither qemu-$1 nor qemu-$1-static is installed" >&2
    exit 1
}

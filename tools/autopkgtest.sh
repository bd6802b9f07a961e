#!/usr/bin/env bash
# tools/autopkgtest.sh DEB: runs the package's autopkgtest (debian/tests)
# with autopkgtest itself against DEB, in a throwaway copy of this system:
# an overlay of the root file system in private mount and PID namespaces,
# whose changes (the package and the tests' dependencies installed) are
# gone when it ends, also on failure. Needs root, or sudo.
set -euo pipefail
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 DEB" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "$1")
. "$top/tools/setup.sh"
quorvand_require autopkgtest
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvand-autopkgtest.XXXXXX")
trap 'quorvand_sudo rm -rf "$scratch"' EXIT
mkdir "$scratch/upper" "$scratch/work" "$scratch/root" "$scratch/source"
# The source the tests run from: the tree as package.sh copies it, without
# its builds.
(cd "$top" && tar -c --exclude=./build --exclude=./.git . | tar -x -C "$scratch/source")

# shellcheck disable=SC2016
quorvand_sudo unshare --mount --pid --fork --propagation private -- /bin/sh -euc '
    scratch=$1 deb=$2
    root=$scratch/root
    mount -t overlay overlay -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mkdir -p "$root/run/quorvand/source" "$root/run/quorvand/deb"
    mount --bind "$scratch/source" "$root/run/quorvand/source"
    mount --bind "$(dirname "$deb")" "$root/run/quorvand/deb"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TMPDIR=/tmp \
        autopkgtest --no-built-binaries /run/quorvand/source "/run/quorvand/deb/$(basename "$deb")" -- null
' sh "$scratch" "$deb"

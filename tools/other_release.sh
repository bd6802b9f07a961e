#!/usr/bin/env bash
# tools/other_release.sh [--release CODENAME] [COMMAND...]: runs COMMAND
# (./test.sh unless given) again, from a fresh clone of this checkout's HEAD,
# inside a minimal chroot of the other supported Debian release: Debian 13
# "trixie" on Debian 12 or a derivative of it, Debian 12 "bookworm" on
# anything later; or of the release named. The chroot comes from debootstrap
# --variant=minbase, from the Debian archive that apt already uses, or
# deb.debian.org where apt uses none (a derivative's own archive), and is
# kept in build/chroot/ for reruns; inside it ./test.sh installs what it
# needs like on any new machine.
#
# It runs in private mount and PID namespaces: every mount it makes, and
# every process started inside, is gone when it ends, also on failure.
# Needs root, or sudo; test.sh runs it when QUORVAND_OTHER_RELEASE is set.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/setup.sh

own=$(quorvand_debian_release)
case "$own" in
bookworm) other=trixie ;;
*) other=bookworm ;;
esac
usage() { echo "usage: tools/other_release.sh [--release CODENAME] [COMMAND...]" >&2; exit 2; }
if [ "${1:-}" = --release ]; then
    [ $# -ge 2 ] && [[ "$2" =~ ^[a-z]+$ ]] || usage
    other=$2 # a release named by hand, such as forky
    shift 2
fi
[[ "${1:-}" != -* ]] || usage
[ $# -gt 0 ] || set -- ./test.sh
command=$(printf '%q ' "$@")
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Label: Debian' 2>/dev/null | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian/}

quorvand_require_for chroot

root=$PWD/build/chroot/$other
if [ ! -e "$root/.quorvand-bootstrapped" ]; then
    echo "== $other: debootstrap --variant=minbase from $mirror"
    quorvand_sudo rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    # A release newer than this debootstrap bootstraps as unstable does.
    script=/usr/share/debootstrap/scripts/$other
    [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
    quorvand_sudo debootstrap --variant=minbase "$other" "$root" "$mirror" "$script" >"$root.log" 2>&1 ||
        { tail -n 20 "$root.log" >&2; exit 1; }
    quorvand_sudo touch "$root/.quorvand-bootstrapped"
fi

# The chroot must be the release asked for, and not this machine's own: a
# run that proved one release twice would say it proved both.
codename=$(quorvand_debian_release "$root")
if [ "$codename" != "$other" ] || [ "$codename" = "$own" ]; then
    echo "other release: the chroot in $root is '$codename': asked for $other, on $own" >&2
    exit 1
fi

# A fresh clone, as CI makes one.
quorvand_sudo rm -rf "$root/work"
quorvand_sudo mkdir -p "$root/work"
quorvand_sudo git clone -q --no-local "$PWD" "$root/work/quorvand"
quorvand_sudo cp /etc/resolv.conf "$root/etc/resolv.conf"

echo "== $other: $command in the chroot"
# shellcheck disable=SC2016
quorvand_sudo unshare --mount --pid --fork --propagation private -- /bin/sh -euc '
    root=$1
    mount --bind "$root" "$root" # a mount point, as / is: tools that unshare want one
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 CI=true FUZZ_SECONDS="$3" \
        /bin/bash -c "cd /work/quorvand && $2" </dev/null
' sh "$root" "$command" "${FUZZ_SECONDS:-60}"
echo "== $other: passed"

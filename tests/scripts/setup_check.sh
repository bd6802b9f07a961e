#!/usr/bin/env bash
# setup_check.sh SETUP SCRATCH: tools/setup.sh counts a package as installed
# only for the architecture asked for: a name alone means the machine's own
# (or all), so a package installed only for another architecture is still
# needed. dpkg and dpkg-query are stand-ins here, reporting a machine of
# architecture amd64 with native-ok installed, other-only installed only
# as arm64, and foreign-ok installed as i386. And the program's build
# dependencies and recommendations that it reads from debian/control are
# those that dpkg's own parser reads there. And the Debian release that a
# system is or derives from, as the other-release stage reads it. And
# quorvand_pick's choice, under pipefail, when apt-cache still writes
# long after the line that decides.
set -uo pipefail
setup=$(realpath "$1")
dir=$2
rm -rf "$dir"
mkdir -p "$dir/bin"
trap 'rm -rf "$dir"' EXIT
cat > "$dir/bin/dpkg" <<'STUB'
#!/bin/sh
[ "$1" = --print-architecture ] && echo amd64
STUB
cat > "$dir/bin/dpkg-query" <<'STUB'
#!/bin/sh
for package; do :; done # the last argument
case "$package" in
native-ok) printf 'amd64 install ok installed\n' ;;
other-only) printf 'arm64 install ok installed\n' ;;
foreign-ok:i386) printf 'install ok installed\n' ;;
foreign-ok) printf 'i386 install ok installed\n' ;;
*) exit 1 ;;
esac
STUB
chmod +x "$dir/bin/dpkg" "$dir/bin/dpkg-query"

said=$(PATH="$dir/bin:$PATH" QUORVAND_NO_APT=1 bash -c '. "$1"; quorvand_require native-ok other-only foreign-ok:i386 foreign-ok absent' \
    sh "$setup" 2>&1)
echo "$said"
expected="Not installing (no apt, or QUORVAND_NO_APT is set); needed: these Debian packages: other-only foreign-ok absent"
[ "$said" = "$expected" ] || { echo "expected: $expected"; exit 1; }
echo "setup: a package counts as installed only for the architecture asked for"

failed=0
control=$(dirname "$setup")/../debian/control
for field in Build-Depends Recommends; do
    dpkg_read=$(perl -MDpkg::Control::Info -MDpkg::Deps -e '
        my $info = Dpkg::Control::Info->new($ARGV[0]);
        my $paragraph = $ARGV[1] eq "Build-Depends" ? $info->get_source : $info->get_pkg_by_idx(1);
        print join(" ", sort map { $_->{package} } deps_parse($paragraph->{$ARGV[1]}, build_dep => $ARGV[1] eq "Build-Depends")->get_deps);
    ' "$control" "$field")
    setup_read=$(bash -c '. "$1"; quorvand_control_field "$2" | LC_ALL=C sort | paste -sd " "' sh "$setup" "$field")
    echo "$field: $setup_read"
    [ -n "$setup_read" ] && [ "$setup_read" = "$dpkg_read" ] || { echo "  dpkg reads: $dpkg_read"; failed=1; }
done
[ "$failed" -eq 0 ] && echo "setup: debian/control read as dpkg reads it"

# Each row: the release expected; os-release's lines; /etc/debian_version.
releases=(
    "bookworm;ID=debian|VERSION_CODENAME=bookworm;12.8"
    "trixie;ID=debian|VERSION_CODENAME=trixie;13.2"
    "trixie;ID=debian|VERSION_CODENAME=trixie;trixie/sid"
    "bookworm;ID=raspbian|VERSION_CODENAME=bookworm;12.8"
    "bookworm;ID=linuxmint|VERSION_CODENAME=faye|DEBIAN_CODENAME=bookworm;6.0"
    "trixie;ID=devuan|VERSION_CODENAME=excalibur;trixie/sid"
    "bookworm;ID=debian|VERSION_CODENAME=bookworm;"
)
for row in "${releases[@]}"; do
    IFS=';' read -r expected os_release debian_version <<<"$row"
    root=$dir/root
    rm -rf "$root"
    mkdir -p "$root/etc"
    tr '|' '\n' <<<"$os_release" > "$root/etc/os-release"
    [ -z "$debian_version" ] || echo "$debian_version" > "$root/etc/debian_version"
    said=$(bash -c '. "$1"; quorvand_debian_release "$2"' sh "$setup" "$root")
    echo "[$os_release; $debian_version]: $said"
    [ "$said" = "$expected" ] || { echo "  expected $expected"; failed=1; }
done
# apt-cache is a stand-in here: pkg-long's entry goes on for 2 MB after
# its Version line, pkg-short has none.
cat > "$dir/bin/apt-cache" <<'STUB'
#!/bin/sh
for package; do :; done
case "$package" in
pkg-long) echo 'Version: 1'; yes 'Description: more of the same' | head -c 2000000 ;;
esac
STUB
cat > "$dir/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
chmod +x "$dir/bin/apt-cache" "$dir/bin/dpkg-query"
picked=$(PATH="$dir/bin:$PATH" QUORVAND_NO_APT=1 bash -c 'set -euo pipefail; . "$1"
    for i in $(seq 30); do quorvand_pick pkg-short pkg-long; done | sort | uniq -c | sed "s/^ *//"' sh "$setup")
echo "quorvand_pick pkg-short pkg-long, 30 times: $picked"
[ "$picked" = "30 pkg-long" ] || { echo "  expected 30 pkg-long"; failed=1; }
exit "$failed"

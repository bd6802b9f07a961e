# Sourced by run.sh, test.sh, package.sh, bench/run.sh and
# tools/other_release.sh: the one place that names the Debian packages each
# of them needs, by purpose, and installs those that are missing. The
# program's own build dependencies are the Debian package's, read from
# debian/control. The same lists serve Debian 12 and Debian 13: where the
# releases name a package differently, quorvand_pick chooses.

# A pipe into grep counts its matches (grep -c), which reads all it is
# given, and never stops at the first (grep -q): under pipefail, the writer
# that grep -q left would die of SIGPIPE and turn a match into a failure.

# Every build uses all cores unless told otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"

quorvand_sudo() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# quorvand_may_install WHAT: true where this script may install; elsewhere
# (no apt, or QUORVAND_NO_APT set) it says that WHAT is needed and is false.
quorvand_may_install() {
    if [ -n "${QUORVAND_NO_APT:-}" ] || ! command -v apt-get >/dev/null; then
        echo "Not installing (no apt, or QUORVAND_NO_APT is set); needed: $1" >&2
        return 1
    fi
}

quorvand_apt_get() {
    quorvand_sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}

# quorvand_require PACKAGE...: installs those of the packages that are not
# installed. PACKAGE:ARCH is the package for that architecture, which apt
# is first allowed to install.
quorvand_require() {
    local missing=() architectures=() p native
    native=$(dpkg --print-architecture 2>/dev/null || echo unknown)
    for p in "$@"; do
        # A name without an architecture means the native one (or all), even
        # when the same package is installed for a foreign architecture too.
        case "$p" in
        *:*) dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -cx 'install ok installed' >/dev/null ;;
        *) dpkg-query -W -f='${Architecture} ${Status}\n' "$p" 2>/dev/null |
               grep -cE "^($native|all) install ok installed$" >/dev/null ;;
        esac || { missing+=("$p"); [[ "$p" != *:* ]] || architectures+=("${p##*:}"); }
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    quorvand_may_install "these Debian packages: ${missing[*]}" || return 0
    quorvand_allow_architectures "${architectures[@]}"
    echo "Installing: ${missing[*]}"
    quorvand_apt_get update -qq
    quorvand_apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# quorvand_allow_architectures ARCH...: lets apt install packages of those
# architectures beside the native ones.
quorvand_allow_architectures() {
    local a
    for a in "$@"; do
        { dpkg --print-architecture; dpkg --print-foreign-architectures; } | grep -cx "$a" >/dev/null ||
            quorvand_sudo dpkg --add-architecture "$a"
    done
}

# quorvand_pick PACKAGE...: prints the first of the packages that is
# installed, else the first that the release has (not only as a virtual
# package), else the first.
quorvand_pick() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -cx 'install ok installed' >/dev/null && { echo "$p"; return; }
    done
    # A new machine's package lists may be empty.
    if quorvand_may_install "a choice among $*" 2>/dev/null; then quorvand_apt_get update -qq >&2; fi
    for p in "$@"; do
        apt-cache show --no-all-versions "$p" 2>/dev/null | grep -c '^Version:' >/dev/null && { echo "$p"; return; }
    done
    echo "$1"
}

# quorvand_control_field FIELD: the packages that debian/control's FIELD
# names, one a line, without versions, architectures or build profiles.
quorvand_control_field() {
    sed -n "/^$1:/,/^[^ ]/{s/^$1://;/^[^ ]/d;p}" "$(dirname "${BASH_SOURCE[0]}")/../debian/control" |
        tr ',' '\n' | sed 's/([^)]*)//; s/\[[^]]*\]//; s/<[^>]*>//g; s/[[:space:]]//g; s/:.*//' | grep -v '^$'
}

# quorvand_packages PURPOSE: the packages that PURPOSE needs, one a line.
#   build      compiling the program: debian/control's Build-Depends
#   run        the program, with what the package recommends beside it
#   cross      the cross builds the tests make: the core's tables on 32-bit
#              x86 (static), and the whole program on arm64 against
#              Debian's arm64 Qt and MPFR, run under qemu-user
#   windows    the Windows program, its zip and its installer
#   web        Quorvand in the browser, its site's zip, and its tests
#   test       everything ./test.sh runs but the packages' builds
#   bench      everything ./bench/run.sh measures
#   chroot     a minimal Debian system of another release to run them in
quorvand_packages() {
    case "$1" in
    build)
        echo build-essential
        quorvand_control_field Build-Depends | grep -vx debhelper-compat ;;
    run)
        quorvand_packages build
        quorvand_control_field Recommends
        # The face Qt falls back on for what the window does not name.
        echo fonts-dejavu-core ;;
    cross)
        # Debian 12 has qemu-aarch64-static in qemu-user-static; later
        # releases have qemu-aarch64 in qemu-user, and qemu-user-static only
        # as a virtual package.
        printf '%s\n' g++-i686-linux-gnu g++-aarch64-linux-gnu "$(quorvand_pick qemu-user-static qemu-user)" \
            libmpfr-dev:i386 libmpfr-dev:arm64 qt6-base-dev:arm64 qt6-base-private-dev:arm64 libgl-dev:arm64 ;;
    windows)
        # mingw-w64 with posix threads (for std::thread); Wine to run what it
        # builds (Debian 12 splits 64-bit Wine into wine64, later releases
        # may not); icotool for the program's icon; m4 and dpkg-dev
        # (dpkg-source) to build GMP and MPFR from their Debian sources; zip
        # for the download, git for its timestamps, and msitools' wixl for
        # the installer.
        printf '%s\n' cmake pkgconf git g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine "$(quorvand_pick wine64 wine)" \
            icoutils m4 dpkg-dev make zip wixl msitools ;;
    web)
        # Debian's emscripten, which compiles offline from the library cache
        # it ships; fast_float for the C++ library's missing from_chars; m4,
        # dpkg-dev and make to build GMP and MPFR from their Debian sources;
        # zip for the site's download; Chromium, driven over its DevTools
        # protocol, for the tests and the measurements.
        printf '%s\n' cmake pkgconf emscripten libfast-float-dev m4 dpkg-dev make zip chromium python3-websocket ;;
    x11)
        # A private X server, and the harness's own X client.
        printf '%s\n' xvfb xauth x11-utils xdotool python3-xlib ;;
    test)
        quorvand_packages run
        quorvand_packages cross
        quorvand_packages windows
        quorvand_packages web
        quorvand_packages x11
        # The window's tests: Qt's private GUI headers, to switch
        # accessibility on offscreen. The end-to-end flows: a private D-Bus
        # session, the accessibility bus, a reader, a window manager and a
        # Wayland compositor. The package's validators, lintian and
        # autopkgtest. The fuzzer: the release's own clang with its
        # matching runtime. The benchmarks' build.
        printf '%s\n' qt6-base-private-dev \
            dbus-daemon dbus-x11 at-spi2-core python3-pyatspi locales orca speech-dispatcher \
            speech-dispatcher-espeak-ng espeak-ng openbox weston \
            desktop-file-utils lintian autopkgtest \
            clang libclang-rt-dev libbenchmark-dev ;;
    bench)
        quorvand_packages run
        quorvand_packages x11
        quorvand_packages windows
        quorvand_packages web
        printf '%s\n' libbenchmark-dev weston ;;
    chroot)
        printf '%s\n' debootstrap debian-archive-keyring git util-linux ;;
    *) echo "setup: no purpose '$1'" >&2; return 1 ;;
    esac
}

# quorvand_require_for PURPOSE...: installs what the purposes need (see
# quorvand_packages; test also generates the locale the tests use), and
# for package:ARCH what building the Debian package for ARCH needs:
# debhelper and the package's build dependencies, those of ARCH where it
# is not the machine's own.
quorvand_require_for() {
    local purpose packages=() locale=
    for purpose in "$@"; do
        case "$purpose" in
        package:*) quorvand_require_package_build "${purpose#package:}" ;;
        *) mapfile -t -O "${#packages[@]}" packages < <(quorvand_packages "$purpose") ;;
        esac
        [ "$purpose" != test ] || locale=1
    done
    [ ${#packages[@]} -eq 0 ] || quorvand_require "${packages[@]}"
    [ -z "$locale" ] || quorvand_require_locale
}

quorvand_require_package_build() {
    local arch=$1 top
    top=$(dirname "${BASH_SOURCE[0]}")/..
    quorvand_require build-essential dpkg-dev debhelper
    # Across, the cross compiler the other cross builds use.
    [ "$arch" = "$(dpkg --print-architecture)" ] ||
        quorvand_require "g++-$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)"
    (cd "$top" && dpkg-checkbuilddeps -a "$arch" 2>/dev/null) && return 0
    quorvand_may_install "the build dependencies of the package for $arch" || return 0
    quorvand_allow_architectures "$arch"
    quorvand_apt_get update -qq
    (cd "$top" && quorvand_apt_get build-dep -y -qq --no-install-recommends --host-architecture "$arch" ./ >/dev/null)
}

# quorvand_arch [--arch ARCH]: prints ARCH, the Debian architecture a
# script is asked to build for, or the machine's own with no option; with
# anything else, nothing, and status 2.
quorvand_arch() {
    case "$#:${1:-}" in
    0:) dpkg --print-architecture ;;
    2:--arch) [ -n "$2" ] && [ "${2#-}" = "$2" ] || return 2; echo "$2" ;;
    *) return 2 ;;
    esac
}

# quorvand_debian_release [ROOT]: the codename of the Debian release that
# the system in ROOT (default: this one) is or derives from. A derivative
# names it in os-release's DEBIAN_CODENAME, or keeps Debian's own
# /etc/debian_version: "12.8", or "trixie/sid" before a release.
quorvand_debian_release() {
    local root=${1:-} codename version
    codename=$(. "$root/etc/os-release" && echo "${DEBIAN_CODENAME:-}")
    if [ -z "$codename" ]; then
        version=$(cat "$root/etc/debian_version" 2>/dev/null || true)
        case "$version" in
        12*) codename=bookworm ;;
        13*) codename=trixie ;;
        14*) codename=forky ;;
        */*) codename=${version%%/*} ;;
        *) codename=$(. "$root/etc/os-release" && echo "${VERSION_CODENAME:-}") ;;
        esac
    fi
    echo "$codename"
}

# quorvand_require_locale: the comma-decimal locale the tests use.
quorvand_require_locale() {
    if ! locale -a 2>/dev/null | grep -cix 'de_DE.utf8' >/dev/null; then
        quorvand_may_install "the de_DE.UTF-8 locale the tests use" || return 0
        quorvand_require locales
        quorvand_sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | quorvand_sudo tee -a /etc/locale.gen >/dev/null
        quorvand_sudo locale-gen >/dev/null
    fi
}

# Sourced by run.sh, test.sh, package.sh and bench/run.sh: installs the
# Debian packages that are missing, and generates the comma-decimal locale
# the tests use. The same lists serve Debian 12 and Debian 13: where the
# releases name a tool differently, quorvand_pick chooses.

# Every build uses all cores unless told otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"

quorvand_sudo() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# quorvand_no_apt WHAT: true, after saying what is needed, where this script
# is not to install anything (no apt, or QUORVAND_NO_APT set).
quorvand_no_apt() {
    if [ -n "${QUORVAND_NO_APT:-}" ] || ! command -v apt-get >/dev/null; then
        echo "Not installing (no apt, or QUORVAND_NO_APT is set); needed: $1" >&2
        return 0
    fi
    return 1
}

# quorvand_require PACKAGE...: installs those of the packages that are not installed.
quorvand_require() {
    local missing=()
    local p
    local native
    native=$(dpkg --print-architecture 2>/dev/null || echo unknown)
    for p in "$@"; do
        # A name without an architecture means the native one (or all), even
        # when the same package is installed for a foreign architecture too.
        case "$p" in
        *:*) dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -qx 'install ok installed' ;;
        *) dpkg-query -W -f='${Architecture} ${Status}\n' "$p" 2>/dev/null |
               grep -qE "^($native|all) install ok installed$" ;;
        esac || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    quorvand_no_apt "these Debian packages: ${missing[*]}" && return 0
    echo "Installing: ${missing[*]}"
    quorvand_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    quorvand_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# quorvand_pick PACKAGE...: prints the first of the packages that is
# installed, else the first that the release has (not only as a virtual
# package), else the first.
quorvand_pick() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -qx 'install ok installed' && { echo "$p"; return; }
    done
    # A new machine's package lists may be empty.
    quorvand_no_apt "a choice among $*" 2>/dev/null ||
        quorvand_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
    for p in "$@"; do
        apt-cache show --no-all-versions "$p" 2>/dev/null | grep -q '^Version:' && { echo "$p"; return; }
    done
    echo "$1"
}

QUORVAND_BUILD_PACKAGES=(cmake make g++ pkgconf libmpfr-dev qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6 fonts-liberation fonts-dejavu-core)
QUORVAND_CROSS_ARCHITECTURES=(i386 arm64)
# The cross builds: the core's tables on 32-bit x86 (static); the whole
# program on arm64, against Debian's arm64 Qt and MPFR installed beside the
# machine's own, run under qemu-user, and its package. Debian 12 has
# qemu-aarch64-static in qemu-user-static; later releases have qemu-aarch64
# in qemu-user, and qemu-user-static only as a virtual package. The
# toolchain file takes either name.
quorvand_cross_packages() {
    QUORVAND_CROSS_PACKAGES=(g++-i686-linux-gnu g++-aarch64-linux-gnu "$(quorvand_pick qemu-user-static qemu-user)"
        libmpfr-dev:i386 libmpfr-dev:arm64 qt6-base-dev:arm64 qt6-base-private-dev:arm64 libgl-dev:arm64)
}
# The fuzzer: the release's own clang with its matching runtime.
QUORVAND_FUZZ_PACKAGES=(clang libclang-rt-dev)
# The window's tests: Qt's private GUI headers, to switch accessibility on offscreen.
QUORVAND_TEST_PACKAGES=(qt6-base-private-dev)
# Running under a private X server, packaging and checking the package.
QUORVAND_X11_PACKAGES=(xvfb xauth x11-utils xdotool python3-xlib)
# The end-to-end tests: a private D-Bus session, the accessibility bus and a reader.
QUORVAND_E2E_PACKAGES=(dbus-daemon dbus-x11 at-spi2-core python3-pyatspi locales
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng openbox weston qt6-wayland)
# Windows: mingw-w64 with posix threads (for std::thread), Wine to run what
# it builds, icotool for the program's icon; m4 and dpkg-dev (dpkg-source)
# to build GMP and MPFR from their Debian sources; zip for the download,
# and msitools' wixl for the installer.
# Debian 12 splits 64-bit Wine into wine64; later releases may not.
quorvand_windows_packages() {
    QUORVAND_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine "$(quorvand_pick wine64 wine)"
        icoutils m4 dpkg-dev make zip wixl msitools)
}
# dpkg-dev computes the package's dependencies; git gives SOURCE_DATE_EPOCH.
QUORVAND_PACKAGING_PACKAGES=(dpkg-dev file git desktop-file-utils appstream lintian)

# quorvand_require_architectures ARCH...: lets apt install packages of those
# architectures beside the native ones.
quorvand_require_architectures() {
    local a added=
    quorvand_no_apt "the Debian architectures $*" && return 0
    for a in "$@"; do
        if ! { dpkg --print-architecture; dpkg --print-foreign-architectures; } | grep -qx "$a"; then
            quorvand_sudo dpkg --add-architecture "$a"
            added=1
        fi
    done
    [ -z "$added" ] || quorvand_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

quorvand_require_locale() {
    if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
        quorvand_no_apt "the de_DE.UTF-8 locale the tests use" && return 0
        quorvand_require locales
        quorvand_sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | quorvand_sudo tee -a /etc/locale.gen >/dev/null
        quorvand_sudo locale-gen >/dev/null
    fi
}

# Sourced by the packaging scripts: exports SOURCE_DATE_EPOCH, the time
# every file of a package is stamped with, as given, or else the last
# commit's time of the checkout TOP ($1), so that two builds of one commit
# give the same bytes. Fails, saying so, outside a git checkout.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$1" log -1 --format=%ct 2>/dev/null) || {
        echo "packaging: set SOURCE_DATE_EPOCH, or build from a git checkout" >&2
        exit 1
    }
fi
export SOURCE_DATE_EPOCH

#!/usr/bin/env bash
# tools/windows_deps.sh [PREFIX]: GMP and MPFR for 64-bit Windows
# (tools/gmp_mpfr.sh windows).
exec "$(dirname "$0")/gmp_mpfr.sh" windows "$@"

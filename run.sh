#!/usr/bin/env bash
# Builds Quorvand (release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
# Python leaves no bytecode in the tree.
export PYTHONDONTWRITEBYTECODE=1
. tools/setup.sh

quorvand_require_for run
cmake --preset program >/dev/null
cmake --build --preset program
exec ./build/program/main/quorvand "$@"

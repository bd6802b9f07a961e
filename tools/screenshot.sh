#!/usr/bin/env bash
# tools/screenshot.sh [DIR]: pictures of the real window under Xvfb after
# 3, Tab, 4, Tab, 90, Tab, Space, at scale 1 and at QT_SCALE_FACTOR=2
# (default DIR: build/screenshots). docs/quorvand.png is the scale-1 one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/build/screenshots}")
"$top/tests/e2e/run_e2e.sh" "$top/build/release/main/quorvand" --screenshots "$out"

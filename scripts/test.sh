#!/usr/bin/env bash
# Builds and runs every test: the plain build, the browser build, then the same suite
# built with ASan and UBSan. Tests that need a display start Xvfb themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
cd .. && scripts/test_web.sh
scripts/test_sanitized.sh "$@"
